#[vorlin(may_borrow(Self))] enum E {}
