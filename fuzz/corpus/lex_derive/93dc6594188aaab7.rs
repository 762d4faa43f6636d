#[repr(C)] union U { a: u8, b: f32 }
