#[a b] struct S;
