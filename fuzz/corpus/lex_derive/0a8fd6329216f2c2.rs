#[vorlin(may_borrow(Self))]
