#[vorlin(may_borrow(X, N))] struct S<T, const N: usize>(T);
