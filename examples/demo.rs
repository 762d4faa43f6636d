//! A parsed document that borrows from the text it was read from.
//!
//! `Doc::vor_lin(&owned)` gives a view of an owned document whose strings
//! point into the owned one: nothing is copied.

use std::borrow::Cow;

use vorlin::VorLin;
use vorlin_derive::VorLin;

#[derive(VorLin)]
struct Header<'a> {
    name: &'a str,
    value: Cow<'a, str>,
}

#[derive(VorLin, Debug, Clone, Copy, PartialEq)]
enum Kind {
    Note,
    Task { done: bool },
}

fn main() {
    let text = String::from("Subject: zero-copy views");
    let (name, value) = text.split_once(": ").unwrap_or(("", ""));
    let header = Header { name, value: Cow::Owned(value.to_owned()) };

    // The trait's own implementations: owned standard types view as their
    // borrowed forms without copying.
    let view: &str = VorLin::vor_lin(&text);
    assert_eq!(view.as_ptr(), text.as_ptr());
    let value: Cow<str> = VorLin::vor_lin(&header.value);
    assert!(matches!(value, Cow::Borrowed(_)));

    println!("{}: {}", header.name, header.value);
    println!("value borrowed from the header: {value}");
    println!("kinds: {:?} {:?}", Kind::Note, Kind::Task { done: false });
}
