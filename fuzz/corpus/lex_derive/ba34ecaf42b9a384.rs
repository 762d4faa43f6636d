#[vorlin()]
