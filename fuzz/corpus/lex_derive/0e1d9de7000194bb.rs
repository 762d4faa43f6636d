#[vorlin(abstract)]
