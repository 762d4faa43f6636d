// The item's where clause is not carried into the impl: the item's type is
// ill-formed there without the bound.
// expect: 8:10..8:16 `T` doesn't implement `std::fmt::Display`
// expect: 8:10..8:16 `T` doesn't implement `std::fmt::Display`
// expect: 9:12..9:20 `T` doesn't implement `std::fmt::Display`
use vorlin_derive::VorLin;

#[derive(VorLin)]
pub struct Labelled<'a, T>
where
    T: core::fmt::Display,
{
    pub label: &'a str,
    pub value: T,
}
