#[vorlin("clone")]
