struct S { pub a: u8, r#type: &'static str }
