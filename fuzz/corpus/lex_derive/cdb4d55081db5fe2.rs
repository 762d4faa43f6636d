struct S(u8) {}
