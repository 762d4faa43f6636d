enum E<'a> { A { #[vorlin(clone)] x: String, y: &'a str }, B(u8) }
