#[doc = "x"] #[vorlin(may_borrow(T))] #[vorlin(may_borrow(1))] #[vorlin(may_borrow(2))]
