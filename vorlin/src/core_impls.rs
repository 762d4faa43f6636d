//! Implementations for the types of `core`.

use core::cmp::Reverse;
use core::marker::{PhantomData, PhantomPinned};
use core::num::{
    NonZeroI128, NonZeroI16, NonZeroI32, NonZeroI64, NonZeroI8, NonZeroIsize, NonZeroU128,
    NonZeroU16, NonZeroU32, NonZeroU64, NonZeroU8, NonZeroUsize, Saturating, Wrapping,
};
use core::ops::{Bound, Range, RangeFrom, RangeFull, RangeTo, RangeToInclusive};
use core::ptr::NonNull;

use crate::VorLin;

/// Types that hold no borrow, built by copy from themselves and from a
/// reference to themselves (the way back from a `&'vl T` view of a `T`).
macro_rules! copy_from_self {
    ($($t:ty),* $(,)?) => {$(
        impl<'vl> VorLin<'vl, $t> for $t {
            #[inline]
            fn vor_lin(this: &'vl $t) -> Self {
                *this
            }
        }

        impl<'vl, 'a> VorLin<'vl, &'a $t> for $t {
            #[inline]
            fn vor_lin(this: &'vl &'a $t) -> Self {
                **this
            }
        }
    )*};
}

copy_from_self! {
    u8, u16, u32, u64, u128, usize,
    i8, i16, i32, i64, i128, isize,
    f32, f64, bool, char, (),
    NonZeroU8, NonZeroU16, NonZeroU32, NonZeroU64, NonZeroU128, NonZeroUsize,
    NonZeroI8, NonZeroI16, NonZeroI32, NonZeroI64, NonZeroI128, NonZeroIsize,
    core::time::Duration,
    core::cmp::Ordering,
    core::sync::atomic::Ordering,
    core::num::FpCategory,
    core::any::TypeId,
    core::alloc::Layout,
    core::convert::Infallible,
    core::fmt::Alignment,
    core::net::IpAddr, core::net::Ipv4Addr, core::net::Ipv6Addr,
    core::net::SocketAddr, core::net::SocketAddrV4, core::net::SocketAddrV6,
    RangeFull,
    PhantomPinned,
}

// A reference re-borrowed for a lifetime its source outlives. The derive uses
// it for every `&'a T` field as `&'vl T` from `&'vl_inner T`; keeping `'r`
// apart from `'vl` also gives `&'static T` from `&'static T`, which a plain
// type parameter instantiated with `&'static str` needs.
impl<'vl, 'r: 'vl, 'a: 'r, T: ?Sized> VorLin<'vl, &'a T> for &'r T {
    #[inline]
    fn vor_lin(this: &'vl &'a T) -> Self {
        this
    }
}

// A shared view of an exclusive reference.
impl<'vl, 'a: 'vl, T: ?Sized> VorLin<'vl, &'a mut T> for &'vl T {
    #[inline]
    fn vor_lin(this: &'vl &'a mut T) -> Self {
        this
    }
}

// A reference to the source itself.
impl<'vl, T: ?Sized + 'vl> VorLin<'vl, T> for &'vl T {
    #[inline]
    fn vor_lin(this: &'vl T) -> Self {
        this
    }
}

impl<'vl, T, const N: usize> VorLin<'vl, [T; N]> for &'vl [T] {
    #[inline]
    fn vor_lin(this: &'vl [T; N]) -> Self {
        this
    }
}

// Raw pointers are copied; they carry no lifetime the conversion could check.
impl<'vl, T: ?Sized + 'vl> VorLin<'vl, *const T> for *const T {
    #[inline]
    fn vor_lin(this: &'vl *const T) -> Self {
        *this
    }
}

impl<'vl, T: ?Sized + 'vl> VorLin<'vl, *mut T> for *mut T {
    #[inline]
    fn vor_lin(this: &'vl *mut T) -> Self {
        *this
    }
}

impl<'vl, T: ?Sized + 'vl> VorLin<'vl, NonNull<T>> for NonNull<T> {
    #[inline]
    fn vor_lin(this: &'vl NonNull<T>) -> Self {
        *this
    }
}

impl<'vl, A: VorLin<'vl, B>, B> VorLin<'vl, Option<B>> for Option<A> {
    #[inline]
    fn vor_lin(this: &'vl Option<B>) -> Self {
        this.as_ref().map(A::vor_lin)
    }
}

impl<'vl, A, B, E, F> VorLin<'vl, Result<B, F>> for Result<A, E>
where
    A: VorLin<'vl, B>,
    E: VorLin<'vl, F>,
{
    #[inline]
    fn vor_lin(this: &'vl Result<B, F>) -> Self {
        match this {
            Ok(value) => Ok(A::vor_lin(value)),
            Err(error) => Err(E::vor_lin(error)),
        }
    }
}

impl<'vl, A: VorLin<'vl, B>, B, const N: usize> VorLin<'vl, [B; N]> for [A; N] {
    #[inline]
    fn vor_lin(this: &'vl [B; N]) -> Self {
        this.each_ref().map(A::vor_lin)
    }
}

macro_rules! tuple_impls {
    ($(($($a:ident $b:ident $i:tt),+))+) => {$(
        impl<'vl, $($a, $b),+> VorLin<'vl, ($($b,)+)> for ($($a,)+)
        where
            $($a: VorLin<'vl, $b>),+
        {
            #[inline]
            fn vor_lin(this: &'vl ($($b,)+)) -> Self {
                ($($a::vor_lin(&this.$i),)+)
            }
        }
    )+};
}

tuple_impls! {
    (A0 B0 0)
    (A0 B0 0, A1 B1 1)
    (A0 B0 0, A1 B1 1, A2 B2 2)
    (A0 B0 0, A1 B1 1, A2 B2 2, A3 B3 3)
    (A0 B0 0, A1 B1 1, A2 B2 2, A3 B3 3, A4 B4 4)
    (A0 B0 0, A1 B1 1, A2 B2 2, A3 B3 3, A4 B4 4, A5 B5 5)
    (A0 B0 0, A1 B1 1, A2 B2 2, A3 B3 3, A4 B4 4, A5 B5 5, A6 B6 6)
    (A0 B0 0, A1 B1 1, A2 B2 2, A3 B3 3, A4 B4 4, A5 B5 5, A6 B6 6, A7 B7 7)
    (A0 B0 0, A1 B1 1, A2 B2 2, A3 B3 3, A4 B4 4, A5 B5 5, A6 B6 6, A7 B7 7, A8 B8 8)
    (A0 B0 0, A1 B1 1, A2 B2 2, A3 B3 3, A4 B4 4, A5 B5 5, A6 B6 6, A7 B7 7, A8 B8 8,
     A9 B9 9)
    (A0 B0 0, A1 B1 1, A2 B2 2, A3 B3 3, A4 B4 4, A5 B5 5, A6 B6 6, A7 B7 7, A8 B8 8,
     A9 B9 9, A10 B10 10)
    (A0 B0 0, A1 B1 1, A2 B2 2, A3 B3 3, A4 B4 4, A5 B5 5, A6 B6 6, A7 B7 7, A8 B8 8,
     A9 B9 9, A10 B10 10, A11 B11 11)
}

// The marker converts exactly when a value of the marked type would.
impl<'vl, A, B> VorLin<'vl, PhantomData<B>> for PhantomData<A>
where
    A: ?Sized + VorLin<'vl, B>,
    B: ?Sized,
{
    #[inline]
    fn vor_lin(_this: &'vl PhantomData<B>) -> Self {
        PhantomData
    }
}

/// Wrappers of one public field, converted through the field.
macro_rules! newtype_impls {
    ($($w:ident),*) => {$(
        impl<'vl, A: VorLin<'vl, B>, B> VorLin<'vl, $w<B>> for $w<A> {
            #[inline]
            fn vor_lin(this: &'vl $w<B>) -> Self {
                $w(A::vor_lin(&this.0))
            }
        }
    )*};
}

newtype_impls!(Wrapping, Saturating, Reverse);

impl<'vl, A: VorLin<'vl, B>, B> VorLin<'vl, Bound<B>> for Bound<A> {
    #[inline]
    fn vor_lin(this: &'vl Bound<B>) -> Self {
        match this {
            Bound::Included(value) => Bound::Included(A::vor_lin(value)),
            Bound::Excluded(value) => Bound::Excluded(A::vor_lin(value)),
            Bound::Unbounded => Bound::Unbounded,
        }
    }
}

impl<'vl, A: VorLin<'vl, B>, B> VorLin<'vl, Range<B>> for Range<A> {
    #[inline]
    fn vor_lin(this: &'vl Range<B>) -> Self {
        A::vor_lin(&this.start)..A::vor_lin(&this.end)
    }
}

impl<'vl, A: VorLin<'vl, B>, B> VorLin<'vl, RangeFrom<B>> for RangeFrom<A> {
    #[inline]
    fn vor_lin(this: &'vl RangeFrom<B>) -> Self {
        A::vor_lin(&this.start)..
    }
}

impl<'vl, A: VorLin<'vl, B>, B> VorLin<'vl, RangeTo<B>> for RangeTo<A> {
    #[inline]
    fn vor_lin(this: &'vl RangeTo<B>) -> Self {
        ..A::vor_lin(&this.end)
    }
}

impl<'vl, A: VorLin<'vl, B>, B> VorLin<'vl, RangeToInclusive<B>> for RangeToInclusive<A> {
    #[inline]
    fn vor_lin(this: &'vl RangeToInclusive<B>) -> Self {
        ..=A::vor_lin(&this.end)
    }
}
