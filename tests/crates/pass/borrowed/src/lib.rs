//! Items with a lifetime parameter: the derived impl re-borrows every field of
//! the source for the shorter lifetime, clones the clone fields and copies the
//! fields that hold no borrow.
#![deny(warnings)]

use std::borrow::Cow;
use std::marker::PhantomData;

use vorlin::VorLin;
use vorlin_derive::VorLin;

#[derive(VorLin, Debug, PartialEq)]
pub struct Doc<'a> {
    pub title: &'a str,
    pub body: Cow<'a, str>,
    #[vorlin(clone)]
    pub owner: String,
    pub count: u32,
    pub kind: &'static str,
    pub tags: [&'a str; 2],
    pub pair: (&'a str, u32),
    pub words: Vec<&'a str>,
    pub marker: PhantomData<&'a ()>,
    pub parent: Option<&'a u8>,
    pub bytes: &'a [u8],
}

#[derive(VorLin, Debug, PartialEq)]
pub enum Tok<'a> {
    Word(&'a str),
    Num { n: u8, text: Cow<'a, str> },
    Pair(&'a str, #[vorlin(clone)] String),
    End,
}

#[derive(VorLin, Debug, PartialEq)]
pub struct Span<'a>(pub &'a str, pub usize);

// A lifetime held only by a marker.
#[derive(VorLin, Debug, PartialEq)]
pub struct Counter<'a> {
    pub hits: u64,
    pub marker: PhantomData<&'a ()>,
}

// Plain type parameters convert through their own impls.
#[derive(VorLin, Debug, PartialEq)]
pub struct Node<'a, T> {
    pub value: T,
    pub next: Option<&'a T>,
    pub all: &'a [T],
}

// A bounded parameter, a default, a clone of a borrowing field, and a field
// type reached through a trait's associated type.
pub trait Named {
    type Name: Copy;
}

impl Named for u8 {
    type Name = &'static str;
}

// `T::Name` names no parameter for the derive, so it is copied; the
// qualified form converts through its own impl.
#[derive(VorLin)]
pub struct Keyed<'a, T: Named, U = u16> {
    pub short: T::Name,
    pub name: <T as Named>::Name,
    pub key: &'a T,
    pub extra: U,
    #[vorlin(clone)]
    pub copies: Vec<&'a str>,
}

// A recursive type converts through its own impl.
#[derive(VorLin, Debug, PartialEq)]
pub struct List<'a> {
    pub head: &'a str,
    pub tail: Option<Box<List<'a>>>,
}

// Derived types nest.
#[derive(VorLin, Debug, PartialEq)]
pub struct Outer<'a> {
    pub doc: Doc<'a>,
    pub toks: Vec<Tok<'a>>,
    pub first: Option<Span<'a>>,
}

/// The view borrows from the source for as long as the reference to it lives.
pub fn view<'s>(doc: &'s Doc<'_>) -> Doc<'s> {
    Doc::vor_lin(doc)
}

#[cfg(test)]
fn sample<'a>(text: &'a str, bytes: &'a [u8], parent: &'a u8) -> Doc<'a> {
    Doc {
        title: &text[..5],
        body: Cow::Owned(String::from("an owned body")),
        owner: String::from("ada"),
        count: 3,
        kind: "note",
        tags: [&text[6..9], &text[10..]],
        pair: (&text[6..9], 8),
        words: text.split(' ').collect(),
        marker: PhantomData,
        parent: Some(parent),
        bytes,
    }
}

#[test]
fn borrowed_fields_point_into_the_source() {
    let text = String::from("title one two");
    let bytes = vec![1u8, 2, 3];
    let parent = 9u8;
    let source = sample(&text, &bytes, &parent);
    let converted = view(&source);

    assert_eq!(converted, source);
    assert_eq!(converted.title.as_ptr(), text.as_ptr());
    assert!(matches!(converted.body, Cow::Borrowed(body) if body.as_ptr() == source.body.as_ptr()));
    assert_eq!(converted.tags[1].as_ptr(), text[10..].as_ptr());
    assert_eq!(converted.pair.0.as_ptr(), text[6..].as_ptr());
    assert_eq!(converted.words[2].as_ptr(), text[10..].as_ptr());
    assert!(std::ptr::eq(converted.parent.unwrap(), &parent));
    assert_eq!(converted.bytes.as_ptr(), bytes.as_ptr());
    // Clone fields are clones, copied fields equal.
    assert_ne!(converted.owner.as_ptr(), source.owner.as_ptr());
    assert_eq!((converted.count, converted.kind), (3, "note"));
}

#[test]
fn every_variant_converts() {
    let text = String::from("word");
    let owned = Cow::Owned(String::from("12"));
    let toks = [
        Tok::Word(&text),
        Tok::Num { n: 12, text: owned },
        Tok::Pair(&text[1..], String::from("kept")),
        Tok::End,
    ];
    for tok in &toks {
        let converted = Tok::vor_lin(tok);
        assert_eq!(&converted, tok);
        match (&converted, tok) {
            (Tok::Word(a), Tok::Word(b)) => assert_eq!(a.as_ptr(), b.as_ptr()),
            (Tok::Num { text: a, .. }, Tok::Num { text: b, .. }) => {
                assert!(matches!(a, Cow::Borrowed(a) if a.as_ptr() == b.as_ptr()))
            }
            (Tok::Pair(a, x), Tok::Pair(b, y)) => {
                assert_eq!(a.as_ptr(), b.as_ptr());
                assert_ne!(x.as_ptr(), y.as_ptr());
            }
            (Tok::End, Tok::End) => {}
            _ => panic!("variant changed: {tok:?} became {converted:?}"),
        }
    }
    let span = Span(&text, 4);
    assert_eq!(Span::vor_lin(&span).0.as_ptr(), text.as_ptr());
    let counter = Counter {
        hits: 2,
        marker: PhantomData,
    };
    assert_eq!(Counter::vor_lin(&counter).hits, 2);
}

#[test]
fn plain_parameters_convert_through_their_impls() {
    let numbers = [1u64, 2, 3];
    let node = Node {
        value: 7u64,
        next: Some(&numbers[1]),
        all: &numbers,
    };
    let converted = Node::vor_lin(&node);
    assert_eq!(converted, node);
    assert!(std::ptr::eq(converted.next.unwrap(), &numbers[1]));
    assert_eq!(converted.all.as_ptr(), numbers.as_ptr());

    let statics = ["s"];
    let node: Node<'_, &'static str> = Node {
        value: "static",
        next: None,
        all: &statics,
    };
    let converted = Node::vor_lin(&node);
    assert_eq!(converted, node);
    assert_eq!(converted.value.as_ptr(), node.value.as_ptr());

    let names = [String::from("a"), String::from("b")];
    let node = Node {
        value: String::from("cloned"),
        next: None,
        all: &names,
    };
    let converted = Node::vor_lin(&node);
    assert_eq!(converted, node);
    assert_ne!(converted.value.as_ptr(), node.value.as_ptr());
    assert_eq!(converted.all.as_ptr(), names.as_ptr());
}

#[test]
fn derived_types_nest() {
    let text = String::from("title one two");
    let bytes = [0u8; 2];
    let parent = 1u8;
    let outer = Outer {
        doc: sample(&text, &bytes, &parent),
        toks: vec![Tok::Word(&text[6..9]), Tok::End],
        first: Some(Span(&text[..5], 0)),
    };
    let converted = Outer::vor_lin(&outer);
    assert_eq!(converted, outer);
    assert_eq!(converted.doc.title.as_ptr(), text.as_ptr());
    assert!(matches!(converted.toks[0], Tok::Word(word) if word.as_ptr() == text[6..].as_ptr()));
    assert_eq!(converted.first.unwrap().0.as_ptr(), text.as_ptr());
}

#[test]
fn bounds_defaults_and_recursion() {
    let text = String::from("key rest");
    let key = 3u8;
    let keyed: Keyed<'_, u8> = Keyed {
        short: "3",
        name: "three",
        key: &key,
        extra: 5,
        copies: vec![&text[4..]],
    };
    let converted = Keyed::vor_lin(&keyed);
    assert_eq!(
        (converted.short, converted.name, converted.extra),
        ("3", "three", 5)
    );
    assert_eq!(converted.copies, keyed.copies);
    assert!(std::ptr::eq(converted.key, &key));
    assert_ne!(converted.copies.as_ptr(), keyed.copies.as_ptr());
    assert_eq!(converted.copies[0].as_ptr(), text[4..].as_ptr());

    let list = List {
        head: &text[..3],
        tail: Some(Box::new(List {
            head: &text[4..],
            tail: None,
        })),
    };
    let converted = List::vor_lin(&list);
    assert_eq!(converted, list);
    assert_eq!(converted.tail.unwrap().head.as_ptr(), text[4..].as_ptr());
}

#[test]
fn local_items_convert() {
    #[derive(VorLin)]
    struct Local<'a>(&'a str, #[vorlin(clone)] String);

    let text = String::from("local");
    let local = Local(&text, String::from("owned"));
    let converted = Local::vor_lin(&local);
    assert_eq!(converted.0.as_ptr(), text.as_ptr());
    assert_eq!(converted.1, "owned");
}
