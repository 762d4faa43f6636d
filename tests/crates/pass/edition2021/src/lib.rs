//! Edition 2021: the edition the derive's own crates use, with items made by
//! a `macro_rules!` macro and a may_borrow generic.
#![deny(warnings)]

use std::borrow::Cow;
use vorlin_derive::VorLin;

macro_rules! record {
    ($name:ident, $ty:ty) => {
        #[derive(VorLin, Debug)]
        pub struct $name<'a> {
            pub value: $ty,
        }
    };
}

record!(Text, Cow<'a, str>);

#[derive(VorLin, Debug)]
pub struct Pair<'a, #[vorlin(may_borrow)] T> {
    pub key: &'a str,
    pub value: T,
}

#[cfg(test)]
mod tests {
    use super::{Pair, Text};
    use std::borrow::Cow;
    use vorlin::VorLin;

    #[test]
    fn converts() {
        let text = Text {
            value: Cow::Owned(String::from("owned")),
        };
        assert!(matches!(Text::vor_lin(&text).value, Cow::Borrowed("owned")));
        let pair = Pair {
            key: "k",
            value: String::from("v"),
        };
        let view: Pair<'_, &str> = Pair::vor_lin(&pair);
        assert_eq!((view.key, view.value), ("k", "v"));
    }
}
