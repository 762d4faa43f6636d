#[vorlin(may_borrow())]
