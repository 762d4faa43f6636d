pub struct T(pub u8, Vec<u8>, ());
