enum Big { V0, V1(u8), V2 { a: &'static str }, V3(Vec<Vec<Vec<u8>>>), V4 = 1 << 4 }
