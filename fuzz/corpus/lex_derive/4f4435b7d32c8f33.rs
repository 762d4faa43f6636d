#[vorlin(async)]
