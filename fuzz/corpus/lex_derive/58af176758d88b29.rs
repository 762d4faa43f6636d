struct S { _: struct { a: u8 } }
