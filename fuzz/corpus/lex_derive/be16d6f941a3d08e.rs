struct S<'a> { x: &'a ::core::X<Vec<u8>>, }
