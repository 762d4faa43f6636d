struct Tuple<'x>(pub &'x u8, #[vorlin(clone)] String, [&'x str; 2]);
