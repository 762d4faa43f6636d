#[derive(Clone)] struct Arr<#[cfg(all())] T: ?Sized + Copy, const N: usize,
