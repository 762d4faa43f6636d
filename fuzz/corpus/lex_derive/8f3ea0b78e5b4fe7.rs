#[vorlin(may_borrow(U))] struct R<'a, T: 'a, U: ?Sized> { a: T, b: T, #[vorlin(clone)] c:
