#[vorlin(may_borrow(T))] struct S<T: ?Sized + Clone + Debug = u8>;
