#[vorlin(auto)]
