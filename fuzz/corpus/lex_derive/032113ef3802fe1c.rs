#[vorlin(r#clone)]
