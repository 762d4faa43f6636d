#[other(clone)]
