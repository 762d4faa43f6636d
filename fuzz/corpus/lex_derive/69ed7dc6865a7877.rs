#[vorlin(may_borrow(union, gen))]
