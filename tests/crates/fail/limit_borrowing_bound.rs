// A trait bound on a borrowing parameter: the source type puts the
// counterpart in its place, which the bound does not hold for.
// expect: 11:10..11:16 the trait bound `TVLParamC: Named` is not satisfied
// expect: 12:12..12:18 the trait bound `TVLParamC: Named` is not satisfied
use vorlin_derive::VorLin;

pub trait Named {
    fn name(&self) -> &str;
}

#[derive(VorLin)]
pub struct Tagged<'a, #[vorlin(may_borrow)] T: Named> {
    pub tag: &'a str,
    pub value: T,
}
