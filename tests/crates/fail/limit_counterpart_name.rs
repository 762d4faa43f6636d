// The counterpart of a borrowing parameter T is named TVLParamC; an item
// that declares a parameter of that name gets it twice in the impl.
// expect: 7:43..7:44 the name `TVLParamC` is already used for a generic parameter in this item's generic parameters
use vorlin_derive::VorLin;

#[derive(VorLin)]
pub struct Both<'a, #[vorlin(may_borrow)] T, TVLParamC> {
    pub borrowed: T,
    pub text: &'a str,
    pub other: core::marker::PhantomData<TVLParamC>,
}
