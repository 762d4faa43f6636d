#[vorlin(may_borrow(T))] #[vorlin(may_borrow(U))]
