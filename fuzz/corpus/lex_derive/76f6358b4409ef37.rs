#[vorlin(union)]
