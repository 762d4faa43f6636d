#[vorlin(may_borrow)] T
