pub struct S { a: u8, pub(crate) b: &'a str, }
