#[vorlin(a::may_borrow(A))]
