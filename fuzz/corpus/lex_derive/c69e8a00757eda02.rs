#[vorlin(may_borrow(1))]
