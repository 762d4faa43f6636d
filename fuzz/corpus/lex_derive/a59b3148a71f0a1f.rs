union union { a: u8 }
