//! Items declared by `macro_rules!` macros: field types arrive as `$t:ty`
//! fragments, which the derive sees inside invisible groups.
#![deny(warnings)]

use std::borrow::Cow;

#[cfg(test)]
use vorlin::VorLin;
use vorlin_derive::VorLin;

macro_rules! record {
    ($name:ident { $($field:ident: $t:ty),* $(,)? }) => {
        #[derive(VorLin, Debug, PartialEq)]
        pub struct $name<'a> {
            $(pub $field: $t,)*
        }
    };
}

macro_rules! choice {
    ($name:ident<$param:ident> { $($variant:ident($t:ty)),* $(,)? }) => {
        #[derive(VorLin, Debug, PartialEq)]
        pub enum $name<'a, $param> {
            $($variant($t),)*
        }
    };
}

macro_rules! owned_pair {
    ($name:ident, $a:ty, $b:ty) => {
        #[derive(VorLin, Clone, Copy, Debug, PartialEq)]
        pub struct $name($a, $b);
    };
}

record!(Entry {
    key: &'a str,
    value: Cow<'a, str>,
    count: u32,
    label: &'static str,
    raw: Option<&'a [u8]>,
});

choice!(Value<T> {
    Plain(T),
    Text(&'a str),
    Many(Vec<(T, &'a str)>),
});

owned_pair!(Pair, u8, char);

#[test]
fn fragment_types_convert() {
    let text = String::from("key");
    let bytes = [1u8, 2];
    let entry = Entry {
        key: &text,
        value: Cow::Owned(String::from("value")),
        count: 2,
        label: "label",
        raw: Some(&bytes),
    };
    let converted = Entry::vor_lin(&entry);
    assert_eq!(converted, entry);
    assert_eq!(converted.key.as_ptr(), text.as_ptr());
    assert!(matches!(converted.value, Cow::Borrowed(v) if v.as_ptr() == entry.value.as_ptr()));
    assert_eq!(converted.raw.unwrap().as_ptr(), bytes.as_ptr());

    let values = [
        Value::Plain(5u16),
        Value::Text(&text),
        Value::Many(vec![(1, &text[1..])]),
    ];
    for value in &values {
        assert_eq!(&Value::vor_lin(value), value);
    }
    if let Value::Many(many) = Value::vor_lin(&values[2]) {
        assert_eq!(many[0].1.as_ptr(), text[1..].as_ptr());
    }

    assert_eq!(Pair::vor_lin(&Pair(1, 'p')), Pair(1, 'p'));
}
