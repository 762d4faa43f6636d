// Field types without a matching implementation: the compiler's own errors,
// at the field's type. A boxed trait object finds the impl for `Box<A>`,
// whose `A` must be sized and convertible.
// expect: 16:16..16:35 the trait bound `(dyn Shape + 'vl): VorLin<'_, (dyn Shape + 'vl_inner)>` is not satisfied
// expect: 16:16..16:35 the size for values of type `(dyn Shape + 'vl)` cannot be known at compilation time
// expect: 22:16..22:25 the trait bound `Other<'vl>: VorLin<'vl, Other<'vl_inner>>` is not satisfied
use vorlin_derive::VorLin;

pub trait Shape {}

pub struct Other<'a>(pub &'a str);

#[derive(VorLin)]
pub struct Scene<'a> {
    pub name: &'a str,
    pub shape: Box<dyn Shape + 'a>,
}

#[derive(VorLin)]
pub struct Uses<'a> {
    pub name: &'a str,
    pub other: Other<'a>,
}
