#[vorlin(clone,)]
