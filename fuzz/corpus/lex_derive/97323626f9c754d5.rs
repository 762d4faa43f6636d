#[vorlin(a::clone)]
