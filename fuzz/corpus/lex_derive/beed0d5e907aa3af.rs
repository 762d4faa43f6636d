#[vorlin(clone)] &'a T
