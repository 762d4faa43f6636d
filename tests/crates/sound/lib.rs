//! Items whose impls need more than their parameter list and fields show:
//! const parameters, where clauses, bounds naming the lifetime or a
//! borrowing parameter, binders and `'static` inside field types, and
//! counterpart names that are taken. Compiled in editions 2018, 2021 and
//! 2024 (tests/crates/pass/sound*); every test checks that borrowed fields
//! still point into the source.
#![deny(warnings)]

use vorlin_derive::VorLin;

/// Bounds on the lifetime parameter hold for both sides.
pub mod lifetime_bounds {
    use super::VorLin;

    #[derive(VorLin, Debug, PartialEq)]
    pub struct Static<'a: 'static> {
        pub name: &'a str,
        pub parts: Option<&'a [&'a str]>,
    }
}

/// Type-parameter bounds that name the lifetime or a borrowing parameter,
/// and a borrowing parameter's own bounds, hold for the source type too.
pub mod bounds {
    use super::VorLin;

    pub trait Named {
        fn name(&self) -> &str;
    }

    impl Named for &str {
        fn name(&self) -> &str {
            self
        }
    }

    impl Named for String {
        fn name(&self) -> &str {
            self
        }
    }

    /// A marker a type implements for the element types it may hold.
    pub trait Element<E> {}

    impl Element<&str> for u8 {}
    impl Element<String> for u8 {}

    #[derive(VorLin, Debug, PartialEq)]
    pub struct Slot<'a, T: 'a + ?Sized> {
        pub value: &'a T,
    }

    /// A lifetime and a borrowing parameter with bounds of its own, and a
    /// plain parameter bounded over it.
    #[derive(VorLin, Debug, PartialEq)]
    pub struct Tagged<'a, #[vorlin(may_borrow)] T: Named, C: Element<T> + Copy> {
        pub tag: &'a str,
        pub value: T,
        pub code: C,
    }

    /// An enum without a lifetime: only the borrowing parameter's bounds.
    #[derive(VorLin, Debug, PartialEq)]
    pub enum Either<#[vorlin(may_borrow)] L: Named, #[vorlin(may_borrow)] R: Named + Clone> {
        Left(L),
        Right(R),
    }
}

/// A counterpart name that a declared parameter has takes `VLParamC` again.
pub mod names {
    use super::VorLin;
    use core::marker::PhantomData;

    #[derive(VorLin, Debug, PartialEq)]
    pub struct Both<'a, #[vorlin(may_borrow)] T, TVLParamC> {
        pub borrowed: T,
        pub text: &'a str,
        pub other: PhantomData<TVLParamC>,
    }
}

/// A `for<...>` binder's lifetimes and `'static` in a field type stay as
/// written: a function pointer with only its own lifetimes is copied.
pub mod field_lifetimes {
    use super::VorLin;

    #[derive(VorLin)]
    pub struct Callback<'a> {
        pub name: &'a str,
        pub check: for<'b> fn(&'b str) -> bool,
    }

    #[derive(VorLin, Debug, PartialEq)]
    pub struct Labels<'a, T> {
        pub both: (&'a str, &'static str),
        pub fixed: (&'static str, T),
    }

    /// With a where clause and a borrowing parameter, in an enum.
    #[derive(VorLin)]
    pub enum Hook<'a, #[vorlin(may_borrow)] T>
    where
        T: AsRef<str>,
    {
        Named {
            name: T,
            run: for<'b> fn(&'b str) -> &'b str,
        },
        Tagged(&'static str, &'a str),
    }
}

/// A const parameter, a bound naming the lifetime and a where clause
/// together (the README's expanded example).
pub mod combined {
    use super::VorLin;
    use core::fmt::Display;

    #[derive(VorLin, Debug, PartialEq)]
    pub struct Ring<'a, T: Display + 'a, const N: usize>
    where
        T: Clone,
    {
        pub name: &'a str,
        pub items: [&'a T; N],
    }
}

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

/// Where clauses hold in the impl, for the target and the source type.
pub mod wheres {
    use super::VorLin;
    use core::fmt::Display;

    /// A trait generic over a lifetime, for predicates that name the
    /// item's.
    pub trait Lens<'a> {
        fn lens(&self) -> &'a str;
    }

    impl<'a> Lens<'a> for &'a str {
        fn lens(&self) -> &'a str {
            self
        }
    }

    #[derive(VorLin, Debug, PartialEq)]
    pub struct Labelled<'a, T>
    where
        T: Display,
    {
        pub label: &'a str,
        pub value: T,
    }

    /// The item's lifetime in a predicate, a borrowing parameter's
    /// predicate stated for its counterpart, `Self` and a lifetime-free
    /// predicate.
    #[derive(VorLin, Debug, PartialEq)]
    pub enum Entry<'a, #[vorlin(may_borrow)] V, K>
    where
        V: Lens<'a> + Display,
        K: Copy + Ord,
        Self: Sized,
        u8: Into<u32>,
    {
        Pair { key: K, value: V },
        Note(&'a str),
    }

    /// A lifetime-free item: its where clause follows the parameters'
    /// predicates.
    #[derive(VorLin, Clone, Copy, Debug, PartialEq)]
    pub struct Scaled<T>(pub T, pub u8)
    where
        T: Into<f64>;
}

#[cfg(test)]
mod tests {
    use super::*;
    use core::marker::PhantomData;
    use std::borrow::Cow;
    use vorlin::VorLin;

    #[test]
    fn where_clauses() {
        let owned = String::from("label");
        let l = wheres::Labelled {
            label: &owned,
            value: 5u32,
        };
        let v = wheres::Labelled::vor_lin(&l);
        assert_eq!(v, l);
        assert_eq!(v.label.as_ptr(), owned.as_ptr());

        let text = String::from("value");
        let e: wheres::Entry<'_, &str, u8> = wheres::Entry::Pair {
            key: 1,
            value: &text,
        };
        let f: wheres::Entry<'_, &str, u8> = wheres::Entry::vor_lin(&e);
        assert_eq!(f, e);
        match f {
            wheres::Entry::Pair { value, .. } => assert_eq!(value.as_ptr(), text.as_ptr()),
            wheres::Entry::Note(_) => panic!("variant changed"),
        }
        let n: wheres::Entry<'_, &str, u8> = wheres::Entry::Note(&owned);
        match wheres::Entry::<&str, u8>::vor_lin(&n) {
            wheres::Entry::Note(s) => assert_eq!(s.as_ptr(), owned.as_ptr()),
            wheres::Entry::Pair { .. } => panic!("variant changed"),
        }

        let s = wheres::Scaled(2.5f32, 3);
        assert_eq!(wheres::Scaled::vor_lin(&s), s);
    }

    #[test]
    fn lifetime_bounds() {
        static PARTS: [&str; 2] = ["a", "b"];
        static ITEM: lifetime_bounds::Static<'static> = lifetime_bounds::Static {
            name: "static",
            parts: Some(&PARTS),
        };
        let v = lifetime_bounds::Static::vor_lin(&ITEM);
        assert_eq!(v, ITEM);
        assert_eq!(v.name.as_ptr(), ITEM.name.as_ptr());
        assert_eq!(v.parts.unwrap().as_ptr(), PARTS.as_ptr());
    }

    #[test]
    fn bounds() {
        let text = String::from("slot");
        let slot = bounds::Slot {
            value: text.as_str(),
        };
        let v = bounds::Slot::vor_lin(&slot);
        assert_eq!(v, slot);
        assert_eq!(v.value.as_ptr(), text.as_ptr());

        let owned = bounds::Tagged {
            tag: "tag",
            value: String::from("owned"),
            code: 7u8,
        };
        let view: bounds::Tagged<'_, &str, u8> = bounds::Tagged::vor_lin(&owned);
        assert_eq!(view.value.as_ptr(), owned.value.as_ptr());
        assert_eq!(view.tag.as_ptr(), owned.tag.as_ptr());
        assert_eq!((view.value.name(), view.code), ("owned", 7));

        use bounds::Named;
        let e: bounds::Either<String, String> = bounds::Either::Right(String::from("right"));
        let f: bounds::Either<&str, &str> = bounds::Either::vor_lin(&e);
        match (&e, &f) {
            (bounds::Either::Right(a), bounds::Either::Right(b)) => {
                assert_eq!(a.as_ptr(), b.as_ptr());
                assert_eq!(b.name(), "right");
            }
            _ => panic!("variant changed"),
        }
    }

    #[test]
    fn taken_counterpart_names() {
        let owned = names::Both {
            borrowed: String::from("b"),
            text: "t",
            other: PhantomData::<u8>,
        };
        let view: names::Both<'_, &str, u8> = names::Both::vor_lin(&owned);
        assert_eq!(view.borrowed.as_ptr(), owned.borrowed.as_ptr());
        assert_eq!(view.text.as_ptr(), owned.text.as_ptr());
    }

    fn non_empty(s: &str) -> bool {
        !s.is_empty()
    }

    fn trim(s: &str) -> &str {
        s.trim()
    }

    #[test]
    fn binders_and_static() {
        let owned = String::from("callback");
        let c = field_lifetimes::Callback {
            name: &owned,
            check: non_empty,
        };
        let v = field_lifetimes::Callback::vor_lin(&c);
        assert_eq!(v.name.as_ptr(), owned.as_ptr());
        assert!((v.check)("x") && !(v.check)(""));

        let l = field_lifetimes::Labels {
            both: (owned.as_str(), "static"),
            fixed: ("fixed", 3u8),
        };
        let w = field_lifetimes::Labels::vor_lin(&l);
        assert_eq!(w, l);
        assert_eq!(w.both.0.as_ptr(), owned.as_ptr());
        let kept: &'static str = w.both.1;
        assert_eq!(kept, "static");

        let h: field_lifetimes::Hook<'_, String> = field_lifetimes::Hook::Named {
            name: String::from(" hook "),
            run: trim,
        };
        let i: field_lifetimes::Hook<'_, &str> = field_lifetimes::Hook::vor_lin(&h);
        match (&h, &i) {
            (
                field_lifetimes::Hook::Named { name: a, .. },
                field_lifetimes::Hook::Named { name: b, run },
            ) => {
                assert_eq!(a.as_ptr(), b.as_ptr());
                assert_eq!(run(b), "hook");
            }
            _ => panic!("variant changed"),
        }
        let t: field_lifetimes::Hook<'_, String> = field_lifetimes::Hook::Tagged("tag", &owned);
        match field_lifetimes::Hook::<&str>::vor_lin(&t) {
            field_lifetimes::Hook::Tagged(tag, text) => {
                let tag: &'static str = tag;
                assert_eq!(tag, "tag");
                assert_eq!(text.as_ptr(), owned.as_ptr());
            }
            field_lifetimes::Hook::Named { .. } => panic!("variant changed"),
        }
    }

    #[test]
    fn combined() {
        let (a, b) = (String::from("a"), String::from("b"));
        let r = combined::Ring {
            name: "ring",
            items: [&a, &b],
        };
        let v = combined::Ring::vor_lin(&r);
        assert_eq!(v, r);
        assert!(core::ptr::eq(v.items[1], &b));
        assert_eq!(v.name.as_ptr(), r.name.as_ptr());
    }

    #[test]
    fn const_parameters() {
        let owned = String::from("buffer");
        let b = consts::Buffer {
            name: &owned,
            bytes: [1u8, 2, 3],
        };
        let v = consts::Buffer::vor_lin(&b);
        assert_eq!(v, b);
        assert_eq!(v.name.as_ptr(), owned.as_ptr());

        let g = consts::Grid {
            cells: [[1u8; 3]; 2],
            tag: 'g',
        };
        assert_eq!(consts::Grid::vor_lin(&g), g);

        let text = String::from("payload");
        let p: consts::Packet<'_, 2, Cow<'_, str>> =
            consts::Packet::Payload(Cow::Owned(text.clone()));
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
