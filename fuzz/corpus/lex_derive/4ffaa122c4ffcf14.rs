#[vorlin(may_borrow(A), clone)]
