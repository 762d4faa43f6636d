struct S(pub (crate::A, crate::B));
