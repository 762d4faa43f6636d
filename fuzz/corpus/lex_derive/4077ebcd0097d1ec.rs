#[doc = "x"] #[serde(rename = "y")] #[vorlin(clone)]
