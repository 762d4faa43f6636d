#[vorlin(may_borrow(A<T>))]
