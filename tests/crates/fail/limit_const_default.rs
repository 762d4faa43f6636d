// A const parameter with a default is left out of the impl, which is for the
// default value, so a converted field type that names it has no `N` in scope.
// expect: 9:26..9:27 cannot find value `N` in this scope
use vorlin_derive::VorLin;

#[derive(VorLin)]
pub struct Block<'a, const N: usize = 4> {
    pub name: &'a str,
    pub parts: [&'a str; N],
}
