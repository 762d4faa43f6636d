#[derive(VorLin)] #[vorlin(may_borrow(A))] enum E<'a, A> { X, Y(u8), #[default] Z { a: &'a A } = 3, }
