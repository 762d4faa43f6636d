//! Items whose expansion tests/check_expanded.py compares with expected.rs.
#![deny(warnings)]

use std::borrow::Cow;
use std::marker::PhantomData;

use vorlin_derive::VorLin;

#[derive(VorLin, Clone, Copy)]
pub struct Marker;

#[derive(VorLin, Clone, Copy)]
pub struct Pair<A: Ord, B = u8> {
    pub a: A,
    pub b: B,
}

#[derive(VorLin, Clone)]
pub struct ClonePair<A: Ord, B = u8> {
    pub a: A,
    #[vorlin(clone)]
    pub b: B,
}

#[derive(VorLin, Clone, Copy)]
pub enum Void {}

#[derive(VorLin)]
pub enum Tok<'a> {
    Word(&'a str),
    Num { n: u8 },
    End,
}

#[derive(VorLin)]
#[vorlin(may_borrow(T))]
pub struct W<T> {
    pub t: T,
}

#[derive(VorLin)]
#[vorlin(may_borrow(X, Z))]
pub struct M<'a, X, Y, Z> {
    pub x: X,
    pub y: &'a Y,
    pub z: Z,
}

#[derive(VorLin)]
pub struct P<'a>(pub &'a str, pub u8);

#[derive(VorLin)]
pub struct Q<'a, T> {
    pub c: Cow<'a, str>,
    pub p: PhantomData<&'a ()>,
    pub o: Option<&'a T>,
    pub s: &'static str,
}

#[test]
fn expanded_items_convert() {
    use vorlin::VorLin;
    let text = String::from("word");
    let tok = Tok::Word(&text);
    let Tok::Word(word) = Tok::vor_lin(&tok) else {
        panic!("variant changed")
    };
    assert_eq!(word.as_ptr(), text.as_ptr());
    let owned = W {
        t: String::from("t"),
    };
    let view: W<&str> = W::vor_lin(&owned);
    assert_eq!(view.t.as_ptr(), owned.t.as_ptr());
    assert_eq!(P::vor_lin(&P(&text, 2)).1, 2);
}
