//! Tokens that only survive a verbatim copy or an exact rebuild: `$crate`
//! paths and macro-made names, raw and non-ASCII identifiers, literals of
//! every kind inside types, and joined `>>`.
#![deny(warnings)]
#![allow(non_camel_case_types, uncommon_codepoints)]

use std::borrow::Cow;

#[cfg(test)]
use vorlin::VorLin;
use vorlin_derive::VorLin;

pub mod r#type {
    #[derive(Debug, PartialEq)]
    pub struct Name<'a>(pub &'a str);

    impl<'vl, 'a> vorlin::VorLin<'vl, Name<'a>> for Name<'vl> {
        fn vor_lin(this: &'vl Name<'a>) -> Self {
            Name(this.0)
        }
    }
}

// `$crate` cannot be re-created from text: the derive must hand back the
// compiler's own token.
macro_rules! tagged {
    ($name:ident, $lt:lifetime) => {
        #[derive(VorLin, Debug, PartialEq)]
        pub struct $name<$lt> {
            pub name: $crate::r#type::Name<$lt>,
            pub text: &$lt str,
        }
    };
}

tagged!(Tagged, 'x);

#[derive(VorLin, Debug, PartialEq)]
pub struct r#struct<'r#fn> {
    pub r#match: &'r#fn str,
    pub r#type: r#type::Name<'r#fn>,
}

#[derive(VorLin, Debug, PartialEq)]
pub enum Größe<'ä> {
    Klein(&'ä str),
    Groß { länge: Cow<'ä, str>, maß: u8 },
}

#[derive(VorLin, Debug, PartialEq)]
pub struct Lengths<'a> {
    pub byte: [u8; b'b' as usize - 96],
    pub chr: [u8; 'c' as usize - 97],
    pub hex: [&'a str; 0x1_0 - 15],
    pub text: [u8; "four".len()],
    pub raw: [u8; r#"r"#.len()],
    pub nested: Option<Vec<Cow<'a, [u8]>>>,
    pub float: [u8; 1.5e0f64 as usize],
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn macro_made_items_convert() {
        let t = Tagged {
            name: r#type::Name("n"),
            text: "t",
        };
        assert_eq!(Tagged::vor_lin(&t), t);
    }

    #[test]
    fn raw_and_non_ascii_names_convert() {
        let s = r#struct {
            r#match: "m",
            r#type: r#type::Name("t"),
        };
        assert_eq!(r#struct::vor_lin(&s), s);
        let g = Größe::Groß {
            länge: Cow::Owned("lang".to_owned()),
            maß: 3,
        };
        let view = Größe::vor_lin(&g);
        assert_eq!(view, g);
        assert!(matches!(
            view,
            Größe::Groß {
                länge: Cow::Borrowed(_),
                ..
            }
        ));
        assert_eq!(Größe::vor_lin(&Größe::Klein("k")), Größe::Klein("k"));
    }

    #[test]
    fn literals_in_types_survive() {
        let owned = vec![Cow::Owned(vec![1u8])];
        let l = Lengths {
            byte: [1, 2],
            chr: [3, 4],
            hex: ["h"],
            text: [0; 4],
            raw: [9],
            nested: Some(owned),
            float: [7],
        };
        let view = Lengths::vor_lin(&l);
        assert_eq!(view, l);
        assert!(matches!(view.nested.as_deref(), Some([Cow::Borrowed(_)])));
    }
}
