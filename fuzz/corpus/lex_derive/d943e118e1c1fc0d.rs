#[vorlin((clone))]
