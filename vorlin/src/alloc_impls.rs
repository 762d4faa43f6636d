//! Implementations for the types of `alloc`.

use alloc::borrow::{Cow, ToOwned};
use alloc::boxed::Box;
use alloc::collections::{BTreeMap, BTreeSet, VecDeque};
use alloc::ffi::CString;
use alloc::rc::Rc;
use alloc::string::String;
#[cfg(target_has_atomic = "ptr")]
use alloc::sync::Arc;
use alloc::vec::Vec;
use core::ffi::CStr;

use crate::VorLin;

// Borrowed views of owned values.

impl<'vl> VorLin<'vl, String> for &'vl str {
    #[inline]
    fn vor_lin(this: &'vl String) -> Self {
        this.as_str()
    }
}

impl<'vl, T> VorLin<'vl, Vec<T>> for &'vl [T] {
    #[inline]
    fn vor_lin(this: &'vl Vec<T>) -> Self {
        this.as_slice()
    }
}

impl<'vl> VorLin<'vl, CString> for &'vl CStr {
    #[inline]
    fn vor_lin(this: &'vl CString) -> Self {
        this.as_c_str()
    }
}

impl<'vl, T: ?Sized> VorLin<'vl, Box<T>> for &'vl T {
    #[inline]
    fn vor_lin(this: &'vl Box<T>) -> Self {
        this
    }
}

impl<'vl, T: ?Sized> VorLin<'vl, Rc<T>> for &'vl T {
    #[inline]
    fn vor_lin(this: &'vl Rc<T>) -> Self {
        this
    }
}

#[cfg(target_has_atomic = "ptr")]
impl<'vl, T: ?Sized> VorLin<'vl, Arc<T>> for &'vl T {
    #[inline]
    fn vor_lin(this: &'vl Arc<T>) -> Self {
        this
    }
}

impl<'vl, 'a: 'vl, B: ?Sized + ToOwned> VorLin<'vl, Cow<'a, B>> for &'vl B {
    #[inline]
    fn vor_lin(this: &'vl Cow<'a, B>) -> Self {
        this
    }
}

// Cow: always borrowing, also from an owned `Cow::Owned`.

impl<'vl, 'a: 'vl, B: ?Sized + ToOwned> VorLin<'vl, Cow<'a, B>> for Cow<'vl, B> {
    #[inline]
    fn vor_lin(this: &'vl Cow<'a, B>) -> Self {
        Cow::Borrowed(&**this)
    }
}

impl<'vl, 'a: 'vl, B: ?Sized + ToOwned> VorLin<'vl, &'a B> for Cow<'vl, B> {
    #[inline]
    fn vor_lin(this: &'vl &'a B) -> Self {
        Cow::Borrowed(*this)
    }
}

impl<'vl> VorLin<'vl, String> for Cow<'vl, str> {
    #[inline]
    fn vor_lin(this: &'vl String) -> Self {
        Cow::Borrowed(this.as_str())
    }
}

impl<'vl, T: Clone> VorLin<'vl, Vec<T>> for Cow<'vl, [T]> {
    #[inline]
    fn vor_lin(this: &'vl Vec<T>) -> Self {
        Cow::Borrowed(this.as_slice())
    }
}

impl<'vl> VorLin<'vl, CString> for Cow<'vl, CStr> {
    #[inline]
    fn vor_lin(this: &'vl CString) -> Self {
        Cow::Borrowed(this.as_c_str())
    }
}

// Owned values built from themselves or from a borrowed form: these allocate.

impl<'vl> VorLin<'vl, String> for String {
    #[inline]
    fn vor_lin(this: &'vl String) -> Self {
        this.clone()
    }
}

impl<'vl, 'a> VorLin<'vl, &'a str> for String {
    #[inline]
    fn vor_lin(this: &'vl &'a str) -> Self {
        String::from(*this)
    }
}

impl<'vl, 'a> VorLin<'vl, Cow<'a, str>> for String {
    #[inline]
    fn vor_lin(this: &'vl Cow<'a, str>) -> Self {
        String::from(&**this)
    }
}

impl<'vl, 'a> VorLin<'vl, &'a CStr> for CString {
    #[inline]
    fn vor_lin(this: &'vl &'a CStr) -> Self {
        CString::from(*this)
    }
}

impl<'vl, 'a> VorLin<'vl, &'a str> for Box<str> {
    #[inline]
    fn vor_lin(this: &'vl &'a str) -> Self {
        Box::from(*this)
    }
}

impl<'vl> VorLin<'vl, CString> for CString {
    #[inline]
    fn vor_lin(this: &'vl CString) -> Self {
        this.clone()
    }
}

impl<'vl> VorLin<'vl, Box<str>> for Box<str> {
    #[inline]
    fn vor_lin(this: &'vl Box<str>) -> Self {
        this.clone()
    }
}

impl<'vl, T: ?Sized + 'vl> VorLin<'vl, Rc<T>> for Rc<T> {
    #[inline]
    fn vor_lin(this: &'vl Rc<T>) -> Self {
        Rc::clone(this)
    }
}

#[cfg(target_has_atomic = "ptr")]
impl<'vl, T: ?Sized + 'vl> VorLin<'vl, Arc<T>> for Arc<T> {
    #[inline]
    fn vor_lin(this: &'vl Arc<T>) -> Self {
        Arc::clone(this)
    }
}

// Containers of converted elements.

impl<'vl, A: VorLin<'vl, B>, B> VorLin<'vl, Box<B>> for Box<A> {
    #[inline]
    fn vor_lin(this: &'vl Box<B>) -> Self {
        Box::new(A::vor_lin(this))
    }
}

impl<'vl, 'a: 'vl, A: VorLin<'vl, B>, B> VorLin<'vl, &'a B> for Box<A> {
    #[inline]
    fn vor_lin(this: &'vl &'a B) -> Self {
        Box::new(A::vor_lin(this))
    }
}

impl<'vl, A: VorLin<'vl, B>, B> VorLin<'vl, Box<[B]>> for Box<[A]> {
    fn vor_lin(this: &'vl Box<[B]>) -> Self {
        this.iter().map(A::vor_lin).collect()
    }
}

impl<'vl, A: VorLin<'vl, B>, B> VorLin<'vl, Vec<B>> for Vec<A> {
    fn vor_lin(this: &'vl Vec<B>) -> Self {
        this.iter().map(A::vor_lin).collect()
    }
}

impl<'vl, 'a: 'vl, A: VorLin<'vl, B>, B> VorLin<'vl, &'a [B]> for Vec<A> {
    fn vor_lin(this: &'vl &'a [B]) -> Self {
        this.iter().map(A::vor_lin).collect()
    }
}

impl<'vl, A: VorLin<'vl, B>, B> VorLin<'vl, VecDeque<B>> for VecDeque<A> {
    fn vor_lin(this: &'vl VecDeque<B>) -> Self {
        this.iter().map(A::vor_lin).collect()
    }
}

// Conversions keep values equal, so the order of the keys is kept too.
impl<'vl, K, V, KB, VB> VorLin<'vl, BTreeMap<KB, VB>> for BTreeMap<K, V>
where
    K: VorLin<'vl, KB> + Ord,
    V: VorLin<'vl, VB>,
{
    fn vor_lin(this: &'vl BTreeMap<KB, VB>) -> Self {
        this.iter()
            .map(|(key, value)| (K::vor_lin(key), V::vor_lin(value)))
            .collect()
    }
}

impl<'vl, A: VorLin<'vl, B> + Ord, B> VorLin<'vl, BTreeSet<B>> for BTreeSet<A> {
    fn vor_lin(this: &'vl BTreeSet<B>) -> Self {
        this.iter().map(A::vor_lin).collect()
    }
}
