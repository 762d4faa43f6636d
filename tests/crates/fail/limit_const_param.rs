// Const parameters are left out of the impl, so the item's name appears there
// without its const argument.
// expect: 7:12..7:18 struct takes 1 generic argument but 0 generic arguments were supplied
use vorlin_derive::VorLin;

#[derive(VorLin)]
pub struct Buffer<'a, const N: usize> {
    pub name: &'a str,
    pub bytes: [u8; N],
}
