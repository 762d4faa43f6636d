#[may_borrow(A)] #[vorlin] #[doc = "may_borrow(A)"]
