#[vorlin(clone)] U = u8>(Box<[T; N]>, U) where T: Default;
