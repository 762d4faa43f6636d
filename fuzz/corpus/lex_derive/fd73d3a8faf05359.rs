#[vorlin(self)]
