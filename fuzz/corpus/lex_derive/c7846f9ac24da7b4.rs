#[vorlin{clone}]
