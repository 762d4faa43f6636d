#[vorlin(_)]
