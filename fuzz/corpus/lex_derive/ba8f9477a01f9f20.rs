#[vorlin(clone)]
