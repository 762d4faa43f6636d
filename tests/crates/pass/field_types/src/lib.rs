//! Field types through both rewriters and borrow detection: what is copied,
//! what is converted, and what borrows from the source.
#![deny(warnings)]

use vorlin_derive::VorLin;

/// Lifetimes local to a fn pointer type (a binder's, or `'_` in the
/// signature) borrow nothing: such fields are copied.
#[derive(VorLin)]
pub struct Callbacks<'a> {
    pub name: &'a str,
    pub bound: for<'b> fn(&'b str) -> usize,
    pub elided: fn(&'_ str) -> &'_ str,
    pub nested: Option<for<'b, 'c> fn(&'b str, &'c str) -> &'b str>,
}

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

/// `'static` stays `'static` in both types, next to a parameter or to the
/// item's lifetime.
#[derive(VorLin)]
pub struct Statics<'a, T> {
    pub pair: (&'static str, T),
    pub both: (&'a str, &'static str),
    pub listed: Vec<(&'a str, &'static str)>,
}

#[cfg(test)]
mod tests {
    use super::*;
    use vorlin::VorLin;

    fn len(s: &str) -> usize {
        s.len()
    }

    fn head(s: &str) -> &str {
        &s[..1]
    }

    fn pick<'b>(a: &'b str, _: &str) -> &'b str {
        a
    }

    #[test]
    fn fn_pointer_fields_are_copied() {
        let text = String::from("hello");
        let src = Callbacks { name: &text, bound: len, elided: head, nested: Some(pick) };
        let out: Callbacks<'_> = VorLin::vor_lin(&src);
        assert!(std::ptr::eq(out.name, src.name));
        assert_eq!((out.bound)("abc"), 3);
        assert_eq!((out.elided)("xyz"), "x");
        assert_eq!((out.nested.unwrap())("p", "q"), "p");
    }

    #[test]
    fn composite_fields_convert_and_borrow() {
        let a = String::from("one");
        let b = String::from("two");
        let src = Mixed { pair: (&a, 7), words: [&a, &b], fixed: [1, 2], forever: "s", counted: 9 };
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
        let src = Twice { first: 1u64, second: 2, by_ref: Some(&n) };
        let out: Twice<'_, u64> = VorLin::vor_lin(&src);
        assert_eq!((out.first, out.second), (1, 2));
        assert!(std::ptr::eq(out.by_ref.unwrap(), &n));
    }

    #[test]
    fn borrowing_parameter_fields_borrow_from_the_source() {
        let owned = [String::from("a"), String::from("b")];
        let src: Holder<&str> = Holder { direct: &owned[0], listed: vec![&owned[1]], pair: (&owned[0], 3) };
        let out: Holder<&str> = VorLin::vor_lin(&src);
        assert!(std::ptr::eq(out.direct, owned[0].as_str()));
        assert!(std::ptr::eq(out.listed[0], owned[1].as_str()));
        assert_eq!(out.pair.1, 3);
    }

    #[test]
    fn static_lifetimes_stay_static() {
        let a = String::from("borrowed");
        let src = Statics { pair: ("k", 3u8), both: (&a, "s"), listed: vec![(&a, "t")] };
        let out: Statics<'_, u8> = VorLin::vor_lin(&src);
        let kept: (&'static str, u8) = out.pair;
        assert_eq!(kept, ("k", 3));
        let forever: &'static str = out.both.1;
        assert_eq!(forever, "s");
        assert!(std::ptr::eq(out.both.0, a.as_str()));
        assert!(std::ptr::eq(out.listed[0].0, a.as_str()));
    }
}
