#[other(may_borrow[A, r#B])]
