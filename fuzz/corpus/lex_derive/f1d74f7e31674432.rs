#[vorlin(may_borrow(A)(B))]
