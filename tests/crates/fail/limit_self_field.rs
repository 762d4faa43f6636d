// `Self` in a field type stands for the impl's self type, the item with 'vl,
// where the source field holds the item with 'vl_inner.
// expect: 6:10..6:16 lifetime may not live long enough
use vorlin_derive::VorLin;

#[derive(VorLin)]
pub struct Node<'a> {
    pub name: &'a str,
    pub parent: Option<&'a Self>,
}
