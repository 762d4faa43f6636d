#[vorlin(may_borrow(1))] #[vorlin(may_borrow(2))] struct S;
