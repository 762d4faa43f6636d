#[vorlin(may_borrow(,))]
