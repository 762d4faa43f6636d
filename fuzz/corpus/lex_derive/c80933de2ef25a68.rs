#[vorlin(maybe_borrow(T))]
