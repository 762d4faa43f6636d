pub(crate) struct Unit<const N: usize, T = u8>;
