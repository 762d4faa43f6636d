//! A `#![no_std]` crate without `alloc`, under the lint levels a careful
//! library sets: the derived impls add no warning, no undocumented public
//! item and no unsafe code.
#![no_std]
#![forbid(unsafe_code)]
#![deny(warnings, missing_docs, missing_debug_implementations, unreachable_pub)]
#![deny(
    rust_2018_idioms,
    unused_qualifications,
    unused_lifetimes,
    single_use_lifetimes
)]
#![deny(clippy::all, clippy::pedantic)]

use core::marker::PhantomData;
use vorlin_derive::VorLin;

/// A lifetime-free item, copied.
#[derive(VorLin, Clone, Copy, Debug, PartialEq, Eq)]
pub struct Span {
    /// First byte.
    pub start: u32,
    /// One past the last byte.
    pub end: u32,
}

/// A borrowing struct with a copied, a converted and a cloned field.
#[derive(VorLin, Debug)]
pub struct Word<'a> {
    /// The text.
    pub text: &'a str,
    /// Where it was found.
    pub span: Span,
    /// Optional bytes, converted element by element.
    pub raw: Option<&'a [u8]>,
    /// Cloned rather than converted.
    #[vorlin(clone)]
    pub marker: PhantomData<fn() -> u8>,
}

/// A borrowing enum with every kind of variant.
#[derive(VorLin, Debug)]
pub enum Token<'a> {
    /// A word.
    Word(Word<'a>),
    /// A number.
    Number {
        /// Its value.
        value: u64,
    },
    /// The end of input.
    End,
}

/// A `may_borrow` generic without a lifetime.
#[derive(VorLin, Debug)]
pub struct Wrapper<#[vorlin(may_borrow)] T> {
    /// The wrapped value.
    pub inner: T,
}

/// A `may_borrow` list on the item, with a lifetime and a plain parameter.
#[derive(VorLin, Debug)]
#[vorlin(may_borrow(B))]
pub struct Mixed<'a, B, P: Copy + 'static> {
    /// Borrowed text.
    pub name: &'a str,
    /// A borrowing value.
    pub borrowed: B,
    /// A plain value.
    pub plain: P,
}

#[cfg(test)]
mod tests {
    use super::{Mixed, Span, Token, Word, Wrapper};
    use core::marker::PhantomData;
    use vorlin::VorLin;

    #[test]
    fn converts_without_alloc() {
        let bytes = [1_u8, 2];
        let word = Word {
            text: "hi",
            span: Span { start: 0, end: 2 },
            raw: Some(&bytes),
            marker: PhantomData,
        };
        let token = Token::Word(word);
        let Token::Word(view) = Token::vor_lin(&token) else {
            panic!("variant changed")
        };
        assert_eq!(
            (view.text, view.span, view.raw),
            ("hi", Span { start: 0, end: 2 }, Some(&bytes[..]))
        );
        assert!(matches!(
            Token::vor_lin(&Token::Number { value: 9 }),
            Token::Number { value: 9 }
        ));
        assert!(matches!(Token::vor_lin(&Token::End), Token::End));

        let text: &str = "inner";
        let wrapped: Wrapper<&str> = Wrapper::vor_lin(&Wrapper { inner: text });
        assert_eq!(wrapped.inner, "inner");

        let mixed = Mixed {
            name: "m",
            borrowed: 'x',
            plain: 3_u8,
        };
        let view: Mixed<'_, char, u8> = Mixed::vor_lin(&mixed);
        assert_eq!((view.name, view.borrowed, view.plain), ("m", 'x', 3));
    }
}
