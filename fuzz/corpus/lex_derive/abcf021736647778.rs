#[doc = "x"] pub(crate)
