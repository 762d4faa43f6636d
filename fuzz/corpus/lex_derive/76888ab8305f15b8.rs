struct Two<'a, 'b> { a: &'a u8, b: &'b u8 }
