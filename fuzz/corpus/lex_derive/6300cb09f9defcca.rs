union U(u8);
