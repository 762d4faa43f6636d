struct S where T: Copy [u8];
