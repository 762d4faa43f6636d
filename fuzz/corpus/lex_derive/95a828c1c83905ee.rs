struct Plain { a: u8, b: (u16, [u32; 4]) }
