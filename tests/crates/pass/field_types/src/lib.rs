//! Field types through both rewriters and borrow detection: what is copied,
//! what is converted, and what borrows from the source.
#![deny(warnings)]

use vorlin_derive::VorLin;

macro_rules! word {
    () => {
        u32
    };
}

pub const LEN: usize = 2;

/// Tuples, arrays, `'static` and macro types.
#[derive(VorLin)]
pub struct Mixed<'a> {
    pub pair: (&'a str, u32),
    pub words: [&'a str; LEN],
    pub fixed: [u8; 2],
    pub forever: &'static str,
    pub counted: word!(),
}

/// A plain parameter in several fields: one predicate per field.
#[derive(VorLin)]
pub struct Twice<'a, T> {
    pub first: T,
    pub second: T,
    pub by_ref: Option<&'a T>,
}

/// A borrowing parameter appears under its counterpart's name in the source
/// type, at any depth.
#[derive(VorLin)]
#[vorlin(may_borrow(T))]
pub struct Holder<T> {
    pub direct: T,
    pub listed: Vec<T>,
    pub pair: (T, u8),
}

#[cfg(test)]
mod tests {
    use super::*;
    use vorlin::VorLin;

    #[test]
    fn composite_fields_convert_and_borrow() {
        let a = String::from("one");
        let b = String::from("two");
        let src = Mixed {
            pair: (&a, 7),
            words: [&a, &b],
            fixed: [1, 2],
            forever: "s",
            counted: 9,
        };
        let out: Mixed<'_> = VorLin::vor_lin(&src);
        assert!(std::ptr::eq(out.pair.0, a.as_str()));
        assert_eq!(out.pair.1, 7);
        assert!(std::ptr::eq(out.words[1], b.as_str()));
        assert_eq!(out.fixed, [1, 2]);
        assert_eq!(out.forever, "s");
        assert_eq!(out.counted, 9);
    }

    #[test]
    fn plain_parameter_fields_convert_through_their_own_impl() {
        let n = 5u64;
        let src = Twice {
            first: 1u64,
            second: 2,
            by_ref: Some(&n),
        };
        let out: Twice<'_, u64> = VorLin::vor_lin(&src);
        assert_eq!((out.first, out.second), (1, 2));
        assert!(std::ptr::eq(out.by_ref.unwrap(), &n));
    }

    #[test]
    fn borrowing_parameter_fields_borrow_from_the_source() {
        let owned = [String::from("a"), String::from("b")];
        let src: Holder<&str> = Holder {
            direct: &owned[0],
            listed: vec![&owned[1]],
            pair: (&owned[0], 3),
        };
        let out: Holder<&str> = VorLin::vor_lin(&src);
        assert!(std::ptr::eq(out.direct, owned[0].as_str()));
        assert!(std::ptr::eq(out.listed[0], owned[1].as_str()));
        assert_eq!(out.pair.1, 3);
    }
}
