// A type-parameter bound naming the item's lifetime is copied as written into
// the impl, which declares 'vl and 'vl_inner but not 'a.
// expect: 7:24..7:26 use of undeclared lifetime name `'a`
use vorlin_derive::VorLin;

#[derive(VorLin)]
pub struct Slot<'a, T: 'a> {
    pub value: &'a T,
}
