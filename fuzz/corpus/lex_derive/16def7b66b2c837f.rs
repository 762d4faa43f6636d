#[vorlin(may_borrow(T))] struct W<T> { t: T }
