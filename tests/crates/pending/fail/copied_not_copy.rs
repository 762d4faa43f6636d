// A field copied out of its reference whose type is not `Copy`: the
// compiler's own error, not one of the derive's.
// expect-prefix: 9:10..9:16 cannot move out of
// expect-prefix: 15:10..15:16 cannot move out of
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
