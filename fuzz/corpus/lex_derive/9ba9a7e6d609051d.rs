#[vorlin(may_borrow('a))]
