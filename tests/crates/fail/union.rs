// Unions are refused whatever their attributes and generics, before a
// malformed may_borrow list is looked at. The item runs from its first
// attribute (the doc comment) to its closing brace.
// expect: 7:1..13:2 unexpected unsupported untagged union
// expect: 16:1..19:2 unexpected unsupported untagged union
use vorlin_derive::VorLin;
/// Doc comments are attributes of the item too.
#[derive(VorLin)]
#[repr(C)]
union Number<T: Copy> {
    int: u64,
    other: T,
}

#[derive(VorLin)]
#[vorlin(may_borrow('a))]
union Borrowed<'a, 'b> {
    refs: (&'a u8, &'b u8),
}
