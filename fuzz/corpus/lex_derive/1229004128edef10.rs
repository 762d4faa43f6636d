struct S(pub u8, T) where T: Copy;
