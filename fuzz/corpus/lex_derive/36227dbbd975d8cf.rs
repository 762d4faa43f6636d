#[vorlin(may_borrow = "T")] struct Bad<T> { t: T }
