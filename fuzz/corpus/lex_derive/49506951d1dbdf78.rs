#[repr(C)] pub union U<'a, 'b> { a: &'a u8, b: &'b u8 }
