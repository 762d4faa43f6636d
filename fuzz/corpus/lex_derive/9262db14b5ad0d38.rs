#[vorlin(may_borrow(Z, X))] struct M<'a, X, Y, Z>(X, Y, Z, &'a str);
