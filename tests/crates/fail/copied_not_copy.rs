// A field copied out of its reference whose type is not `Copy`, and a
// lifetime-free item that is not `Copy`: the compiler's own errors, at the
// derive.
// expect: 9:10..9:16 cannot move out of a shared reference
// expect: 15:10..15:16 cannot move out of a shared reference
use vorlin_derive::VorLin;
use std::borrow::Cow;

#[derive(VorLin)]
pub struct Holder<'a> {
    pub name: Cow<'a, str>,
    pub owned: String,
}

#[derive(VorLin)]
pub struct Whole {
    pub owned: Vec<u8>,
}
