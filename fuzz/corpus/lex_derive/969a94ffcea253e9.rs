#[derive(X)] /// a
struct S;
