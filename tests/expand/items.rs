#![allow(dead_code)]
use std::{fmt, io};

/// Documented.
#[derive(Debug)]
#[derive(Clone, VorLin)]
#[vorlin(may_borrow(T))]
#[derive(Copy)]
pub struct Plain<T>(T) where T: Copy;

fn skipped<F: Fn() -> u8>(f: F) -> u8 { f() }
const C: [u8; 2] = { [1, 2] };
impl<T> fmt::Debug for Wrapper<T> where T: Fn() -> bool { }
macro_rules! m { ($x:ty) => { struct Hidden; } }
m!(u8);

#[derive(vorlin_derive::VorLin)]
pub(crate) enum Shape<'a, F: Fn(&'a u8) -> u8, const N: usize = { 3 }> {
    A(&'a [u8; N]),
    B { f: F },
}

#[derive(Debug)]
struct NotDerived<T> { t: T }

mod outer {
    #[derive(::vorlin_derive::VorLin)]
    struct Unit;

    mod inner {
        #[derive(VorLin)] union U { a: u32, b: f32 }
    }
    mod external;

    #[derive(VorLin)]
    struct AfterMods<'a> { s: &'a str }
}

#[derive(VorLinNot, NotVorLin)]
struct Other;

#[derive(VorLin)]
struct Last<'a> { x: &'a str }

pub(in crate::outer) struct NoDerive;

#[derive(Clone)]
#[derive(VorLin)]
pub(in crate::outer) struct Gen<T: Iterator<Item = Vec<u8>>, const B: bool = { 1 > 2 }>(T)
where
    T: Clone;

#[cfg(test)]
mod tests {
    use super::*;
    fn inner() { #[derive(VorLin)] struct InFnBody; }
    #[derive(VorLin)]
    struct InTests<'a>(&'a str);
}
