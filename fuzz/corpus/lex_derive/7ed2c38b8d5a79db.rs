#[vorlin(Self)]
