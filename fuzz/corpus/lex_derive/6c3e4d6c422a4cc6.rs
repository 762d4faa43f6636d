#[vorlin(may_borrow(T, U,))]
