#[vorlin(may_borrow)]
