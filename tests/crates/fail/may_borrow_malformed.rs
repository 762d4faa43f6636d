// Each malformed item-level list is refused at the attribute's `#`; the
// message keeps its backquotes.
// expect: 13:1..13:2 #[vorlin(may_borrow)] on the struct takes in a comma separated list of type parameters, like so: `#[vorlin(may_borrow(A, B, C, D)]`
// expect: 17:1..17:2 #[vorlin(may_borrow)] on the struct takes in a comma separated list of type parameters, like so: `#[vorlin(may_borrow(A, B, C, D)]`
// expect: 21:1..21:2 #[vorlin(may_borrow)] on the struct takes in a comma separated list of type parameters, like so: `#[vorlin(may_borrow(A, B, C, D)]`
// expect: 25:1..25:2 #[vorlin(may_borrow)] on the struct takes in a comma separated list of type parameters, like so: `#[vorlin(may_borrow(A, B, C, D)]`
// expect: 29:1..29:2 #[vorlin(may_borrow)] on the struct takes in a comma separated list of type parameters, like so: `#[vorlin(may_borrow(A, B, C, D)]`
// expect: 36:5..36:6 #[vorlin(may_borrow)] on the struct takes in a comma separated list of type parameters, like so: `#[vorlin(may_borrow(A, B, C, D)]`
// expect: 41:1..41:2 #[vorlin(may_borrow)] on the struct takes in a comma separated list of type parameters, like so: `#[vorlin(may_borrow(A, B, C, D)]`
use vorlin_derive::VorLin;

#[derive(VorLin)]
#[vorlin(may_borrow('a))]
struct Lifetime<'a, T>(&'a T);

#[derive(VorLin)]
#[vorlin(may_borrow(T::U))]
struct Path<T>(T);

#[derive(VorLin)]
#[vorlin(may_borrow(A B))]
struct NoComma<A, B>(A, B);

#[derive(VorLin)]
#[vorlin(may_borrow(1))]
struct Literal<T>(T);

#[derive(VorLin)]
#[vorlin(may_borrow(Self))]
enum Keyword<T> {
    One(T),
}

mod inner {
    #[derive(vorlin_derive::VorLin)]
    #[vorlin[may_borrow{T, _}]]
    pub struct Underscore<T>(pub T);
}

#[derive(VorLin)]
#[vorlin(may_borrow(T,,))]
struct DoubleComma<T>(T);
