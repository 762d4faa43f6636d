#[vorlin(clone)] String
