#[vorlin(try)]
