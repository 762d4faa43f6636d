#[vorlin(may_borrow(_))]
