#[vorlin(clone)] T
