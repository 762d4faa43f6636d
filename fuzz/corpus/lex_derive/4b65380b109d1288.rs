#[vorlin(r#may_borrow(A))]
