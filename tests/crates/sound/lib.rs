//! Items whose impls need more than their parameter list and fields show:
//! const parameters, where clauses, bounds naming the lifetime or a
//! borrowing parameter, binders and `'static` inside field types, and
//! counterpart names that are taken. Compiled in editions 2018, 2021 and
//! 2024 (tests/crates/pass/sound*); every test checks that borrowed fields
//! still point into the source.
#![deny(warnings)]

use vorlin_derive::VorLin;

/// Const parameters without a default are declared and passed on.
pub mod consts {
    use super::VorLin;

    #[derive(VorLin, Debug, PartialEq)]
    pub struct Buffer<'a, const N: usize> {
        pub name: &'a str,
        pub bytes: [u8; N],
    }

    /// Types and consts interleaved, one const with a default (left out of
    /// the impl, which is for that value).
    #[derive(VorLin, Clone, Copy, Debug, PartialEq)]
    pub struct Grid<T, const W: usize, U, const H: usize = 2> {
        pub cells: [[T; W]; H],
        pub tag: U,
    }

    #[derive(VorLin, Debug, PartialEq)]
    pub enum Packet<'a, const N: usize, #[vorlin(may_borrow)] P> {
        Fixed([&'a str; N]),
        Payload(P),
        Empty,
    }
}

#[cfg(test)]
mod tests {
    use super::*;
    use std::borrow::Cow;
    use vorlin::VorLin;

    #[test]
    fn const_parameters() {
        let owned = String::from("buffer");
        let b = consts::Buffer { name: &owned, bytes: [1u8, 2, 3] };
        let v = consts::Buffer::vor_lin(&b);
        assert_eq!(v, b);
        assert_eq!(v.name.as_ptr(), owned.as_ptr());

        let g = consts::Grid { cells: [[1u8; 3]; 2], tag: 'g' };
        assert_eq!(consts::Grid::vor_lin(&g), g);

        let text = String::from("payload");
        let p: consts::Packet<'_, 2, Cow<'_, str>> = consts::Packet::Payload(Cow::Owned(text.clone()));
        let q: consts::Packet<'_, 2, Cow<'_, str>> = consts::Packet::vor_lin(&p);
        match (&p, &q) {
            (consts::Packet::Payload(a), consts::Packet::Payload(b)) => {
                assert!(matches!(b, Cow::Borrowed(_)));
                assert_eq!(a.as_ptr(), b.as_ptr());
            }
            _ => panic!("variant changed"),
        }
        let f: consts::Packet<'_, 2, u8> = consts::Packet::Fixed([&owned, "x"]);
        let g: consts::Packet<'_, 2, u8> = consts::Packet::vor_lin(&f);
        match g {
            consts::Packet::Fixed([a, _]) => assert_eq!(a.as_ptr(), owned.as_ptr()),
            _ => panic!("variant changed"),
        }
    }
}
