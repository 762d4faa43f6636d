// Field types without a matching implementation: the compiler's own errors.
// expect-prefix: 14:16..14:35 the trait bound `Box<dyn Shape>
// expect-prefix: 20:16..20:25 the trait bound `Other<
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
