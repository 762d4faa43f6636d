enum E { V(u8) }
