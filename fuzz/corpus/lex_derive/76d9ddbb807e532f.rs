#[unsafe(a) b] u8
