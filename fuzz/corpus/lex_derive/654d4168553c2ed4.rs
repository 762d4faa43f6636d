#[vorlin(may_borrow(T))] enum Two<'a, T, 'b> {}
