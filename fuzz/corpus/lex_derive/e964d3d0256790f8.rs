#[vorlin(may_borrow = A)]
