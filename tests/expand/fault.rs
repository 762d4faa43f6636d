#[derive(VorLin)]
struct S {
    s: &str = "never closed,
}
