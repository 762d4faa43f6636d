#[vorlin(clone, clone)]
