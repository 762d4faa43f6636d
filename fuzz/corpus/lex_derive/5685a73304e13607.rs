#[vorlin(may_borrow(T::U))] struct S<T>(T);
