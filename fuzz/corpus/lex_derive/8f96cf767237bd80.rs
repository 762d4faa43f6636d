#[a] pub (x)
