struct S {
    s: &str = "never closed,
}
