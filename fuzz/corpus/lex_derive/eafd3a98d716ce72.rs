#[doc = "d"] #[vorlin(may_borrow('a))] struct S<'a, 'b>;
