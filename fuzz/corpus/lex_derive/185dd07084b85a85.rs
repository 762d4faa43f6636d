#[vorlin(may_borrow(T, T))]
