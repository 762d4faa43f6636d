#[vorlin(may_borrow(A B))] struct S;
