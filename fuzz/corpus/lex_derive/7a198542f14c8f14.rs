#[vorlin(may_borrow(1))] union U { a: u8 }
