// expect: 4:1..10:2 unexpected unsupported untagged union
use vorlin_derive::VorLin;

/// Unions are refused whatever their attributes and generics.
#[derive(VorLin)]
#[repr(C)]
union Number<T: Copy> {
    int: u64,
    other: T,
}
