//! Borrowing type parameters: the derived impl converts from the item
//! instantiated with counterpart types, so an owned `Wrap<String>` views as a
//! `Wrap<&str>`.
#![deny(warnings)]

#[cfg(test)]
use vorlin::VorLin;
use vorlin_derive::VorLin;

// Borrowing by the item-level list, without a lifetime parameter.
#[derive(VorLin, Debug, PartialEq)]
#[vorlin(may_borrow(T))]
pub struct Wrap<T> {
    pub inner: T,
    pub items: Vec<T>,
    pub maybe: Option<T>,
}

// Borrowing by the parameter's own attribute, beside a lifetime and a plain
// parameter; `?Sized` on the borrowing parameter is dropped from the impl.
#[derive(VorLin, Debug, PartialEq)]
pub struct Entry<'a, #[vorlin(may_borrow)] V: ?Sized, K: Copy> {
    pub name: &'a str,
    pub key: K,
    pub value: V,
}

// Both forms at once, in another order than declared, and a name that is
// no parameter.
#[derive(VorLin, Debug, PartialEq)]
#[vorlin(may_borrow(B, Nothing))]
#[vorlin(may_borrow(A))]
pub enum Either<#[vorlin(may_borrow)] A, B> {
    Left(A),
    Right { value: B },
}

#[derive(VorLin, Debug, PartialEq)]
pub struct Word<'a>(pub &'a str);

#[test]
fn derived_counterparts() {
    let text = String::from("word");
    let words = Wrap {
        inner: Word(&text),
        items: vec![Word(&text[1..])],
        maybe: None,
    };
    let view: Wrap<Word<'_>> = Wrap::vor_lin(&words);
    assert_eq!(view, words);
    assert_eq!(view.items[0].0.as_ptr(), text[1..].as_ptr());
}

#[test]
fn owned_views_as_borrowed() {
    let owned = Wrap {
        inner: String::from("inner"),
        items: vec![String::from("x"), String::from("y")],
        maybe: Some(String::from("maybe")),
    };
    let view: Wrap<&str> = Wrap::vor_lin(&owned);
    assert_eq!(view.inner, "inner");
    assert_eq!(view.inner.as_ptr(), owned.inner.as_ptr());
    assert_eq!(view.items, ["x", "y"]);
    assert_eq!(view.items[1].as_ptr(), owned.items[1].as_ptr());
    assert_eq!(
        view.maybe.map(str::as_ptr),
        Some(owned.maybe.as_ref().unwrap().as_ptr())
    );

    // The counterpart may also be the parameter's own type.
    let again: Wrap<&str> = Wrap::vor_lin(&view);
    assert_eq!(again.inner.as_ptr(), owned.inner.as_ptr());
    let cloned: Wrap<String> = Wrap::vor_lin(&owned);
    assert_eq!(cloned, owned);
    assert_ne!(cloned.inner.as_ptr(), owned.inner.as_ptr());
}

#[test]
fn cow_counterparts_borrow() {
    use std::borrow::Cow;
    let owned: Wrap<Cow<'static, str>> = Wrap {
        inner: Cow::Owned(String::from("owned")),
        items: vec![Cow::Borrowed("static")],
        maybe: None,
    };
    let view: Wrap<Cow<'_, str>> = Wrap::vor_lin(&owned);
    assert!(matches!(view.inner, Cow::Borrowed(s) if s.as_ptr() == owned.inner.as_ptr()));
    assert!(matches!(view.items[0], Cow::Borrowed("static")));
}

#[test]
fn attribute_and_list_forms() {
    let entry = Entry {
        name: "n",
        key: 4u8,
        value: vec![1u32, 2],
    };
    let view: Entry<&[u32], u8> = Entry::vor_lin(&entry);
    assert_eq!(view.value.as_ptr(), entry.value.as_ptr());
    assert_eq!((view.name, view.key), ("n", 4));

    let left: Either<String, Vec<u8>> = Either::Left(String::from("left"));
    let right: Either<String, Vec<u8>> = Either::Right { value: vec![5] };
    let Either::Left(source) = &left else {
        unreachable!()
    };
    match Either::<&str, &[u8]>::vor_lin(&left) {
        Either::Left(s) => assert_eq!(s.as_ptr(), source.as_ptr()),
        Either::Right { .. } => panic!("variant changed"),
    }
    match Either::<&str, &[u8]>::vor_lin(&right) {
        Either::Right { value } => assert_eq!(value, [5]),
        Either::Left(_) => panic!("variant changed"),
    }
}
