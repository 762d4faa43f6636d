enum E<'a, #[vorlin(may_borrow)] T, U> { A(&'a T, U), B { x: Cow<'a, str> }, C = 3 }
