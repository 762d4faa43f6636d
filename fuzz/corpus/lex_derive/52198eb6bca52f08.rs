#[vorlin(may_borrow(A, B))] struct M<A, B, C> where A: Copy { a: A, b: Box<B>, c: C }
