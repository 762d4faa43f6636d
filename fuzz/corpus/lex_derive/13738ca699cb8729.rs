union { a: u8 }
