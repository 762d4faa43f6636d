#[vorlin(default)]
