#[vorlin(gen)]
