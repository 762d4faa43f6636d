//! A message held in owned form, and a view of it that borrows.
//!
//! `#[derive(VorLin)]` gives `Part<'vl>: VorLin<'vl, Part<'vl_inner>>`: a
//! `Part` is rebuilt from a borrowed `Part` field by field, and every
//! `Cow` in the view borrows from the original instead of copying its text.

use std::borrow::Cow;

use vorlin::VorLin;
use vorlin_derive::VorLin;

#[derive(VorLin, Debug)]
struct Header<'a> {
    name: &'a str,
    value: Cow<'a, str>,
}

#[derive(VorLin, Debug)]
enum Part<'a> {
    Header(Header<'a>),
    Text(Cow<'a, str>),
    Attachment {
        name: Cow<'a, str>,
        // Cloned, not converted.
        #[vorlin(clone)]
        bytes: Vec<u8>,
    },
    End,
}

// No lifetime: the impl copies the value.
#[derive(VorLin, Clone, Copy, Debug, PartialEq)]
struct Stats {
    parts: u32,
    bytes: u32,
}

fn main() {
    // Decoded text is owned: every Cow here is Cow::Owned.
    let message = [
        Part::Header(Header {
            name: "Subject",
            value: Cow::Owned("zero-copy views".to_owned()),
        }),
        Part::Text(Cow::Owned("Hello!".to_owned())),
        Part::Attachment {
            name: Cow::Owned("notes.txt".to_owned()),
            bytes: vec![1, 2, 3],
        },
        Part::End,
    ];

    let view: Vec<Part> = message.iter().map(Part::vor_lin).collect();

    for (original, part) in message.iter().zip(&view) {
        match (original, part) {
            (Part::Header(o), Part::Header(h)) => {
                assert!(matches!(h.value, Cow::Borrowed(v) if v.as_ptr() == o.value.as_ptr()));
                println!("header {}: {} (borrowed)", h.name, h.value);
            }
            (Part::Text(o), Part::Text(t)) => {
                assert!(matches!(t, Cow::Borrowed(v) if v.as_ptr() == o.as_ptr()));
                println!("text: {t} (borrowed)");
            }
            (Part::Attachment { bytes: ob, .. }, Part::Attachment { name, bytes }) => {
                assert!(matches!(name, Cow::Borrowed(_)));
                assert!(bytes == ob && bytes.as_ptr() != ob.as_ptr());
                println!(
                    "attachment {name}: {} bytes (name borrowed, bytes cloned)",
                    bytes.len()
                );
            }
            (Part::End, Part::End) => println!("end"),
            _ => unreachable!("vor_lin keeps the variant"),
        }
    }

    let stats = Stats {
        parts: view.len() as u32,
        bytes: 3,
    };
    assert_eq!(Stats::vor_lin(&stats), stats);
    println!("{stats:?}");
}
