// A malformed list is reported instead of the two lifetimes, and only the
// first of two malformed lists is.
// expect: 7:1..7:2 #[vorlin(may_borrow)] on the struct takes in a comma separated list of type parameters, like so: `#[vorlin(may_borrow(A, B, C, D)]`
use vorlin_derive::VorLin;

#[derive(VorLin)]
#[vorlin(may_borrow(T, 'b))]
#[vorlin(may_borrow(1))]
struct Two<'a, 'b, T> {
    first: &'a T,
    second: &'b str,
}
