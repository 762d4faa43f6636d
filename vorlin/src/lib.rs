//! The `VorLin` trait: build a value from a borrowed source, borrowing from
//! the source wherever the types allow instead of copying.
//!
//! `T: VorLin<'vl, C>` says that a `T` can be built from a `&'vl C`. The
//! result lives for `'vl`, so it may point into the source: a `&'vl str` is
//! built from a `String` without copying the text, a `Cow<'vl, str>` from any
//! `Cow<'_, str>` is always `Cow::Borrowed`, and a struct of such fields
//! converts field by field.
//!
//! The derive `#[derive(VorLin)]` from `vorlin-derive` writes the
//! implementation for a struct or enum: a type with one lifetime parameter,
//! `Doc<'a>`, gets `impl<'vl, 'vl_inner> VorLin<'vl, Doc<'vl_inner>> for
//! Doc<'vl>`, which re-borrows every field of a `Doc` for the shorter `'vl`.
//! The implementations in this crate are the ones such generated code relies
//! on for the field types of the standard library.
//!
//! # Example
//!
//! ```
//! use std::borrow::Cow;
//! use vorlin::VorLin;
//!
//! // What the derive writes for `struct Doc<'a> { title: &'a str, body: Cow<'a, str>, words: u32 }`.
//! struct Doc<'a> {
//!     title: &'a str,
//!     body: Cow<'a, str>,
//!     words: u32,
//! }
//!
//! impl<'vl, 'vl_inner> VorLin<'vl, Doc<'vl_inner>> for Doc<'vl> {
//!     fn vor_lin(this: &'vl Doc<'vl_inner>) -> Self {
//!         Doc {
//!             title: <&'vl str as VorLin<'vl, &'vl_inner str>>::vor_lin(&this.title),
//!             body: <Cow<'vl, str> as VorLin<'vl, Cow<'vl_inner, str>>>::vor_lin(&this.body),
//!             words: this.words,
//!         }
//!     }
//! }
//!
//! let owned = Doc { title: "notes", body: Cow::Owned(String::from("some text")), words: 2 };
//! let view = Doc::vor_lin(&owned);
//! assert!(matches!(view.body, Cow::Borrowed(_)));
//! assert_eq!(view.body.as_ptr(), owned.body.as_ptr()); // not copied
//! assert_eq!((view.title, view.words), ("notes", 2));
//!
//! // Owned standard types view as their borrowed forms.
//! let text = String::from("zero copy");
//! let s: &str = VorLin::vor_lin(&text);
//! assert_eq!(s.as_ptr(), text.as_ptr());
//! ```
//!
//! # What converts to what
//!
//! - Primitives, `NonZero*`, `Duration`, `Ordering`, `TypeId`, the `core::net`
//!   addresses and other plain `Copy` types of `core`: from themselves and
//!   from a reference to themselves, by copy.
//! - `&'r T` from `&'a T` (`'a: 'r`, `'r: 'vl`, so `&'static T` from
//!   `&'static T` too); `&'vl T` from `&'a mut T`, from `T` itself, from
//!   `Box<T>`, `Rc<T>`, `Arc<T>` and `Cow<'a, T>`; `&'vl str` from `String`;
//!   `&'vl [T]` from `Vec<T>` and from `[T; N]`; `&'vl CStr` from `CString`.
//! - `Cow<'vl, B>` from `Cow<'a, B>` and from `&'a B`, always as
//!   `Cow::Borrowed`; `Cow<'vl, str>` from `String`, `Cow<'vl, [T]>` from
//!   `Vec<T>`, `Cow<'vl, CStr>` from `CString`.
//! - Containers convert element by element: `Option<A>` from `Option<B>`,
//!   `Result`, tuples up to twelve elements, arrays `[A; N]` from `[B; N]`,
//!   `Box<A>` from `Box<B>`, `Vec<A>` from `Vec<B>` and from `&'a [B]`,
//!   `VecDeque`, `BTreeMap`, `BTreeSet`, `Wrapping`, `Saturating`,
//!   `Reverse`, `Bound` and the ranges, each wherever `A: VorLin<'vl, B>`.
//!   The heap containers allocate a new container of converted elements
//!   (a `Vec<&'vl str>` from a `Vec<&'a str>` copies the references, not the
//!   text); mark such a field `#[vorlin(clone)]` to clone it instead.
//! - `PhantomData<A>` from `PhantomData<B>` wherever `A: VorLin<'vl, B>`: the
//!   marker converts exactly when a value of the marked type would, so an
//!   invariant or exclusive marker (`PhantomData<&'a mut T>`) does not.
//! - Owned values from themselves by cloning: `String`, `Box<str>`, `Rc<T>`
//!   and `Arc<T>` (the pointer is cloned), `CString`.
//! - Owned values from their views, the way back from each view above:
//!   `String` from `&'a str` and `Cow<'a, str>`, `Box<str>` from `&'a str`,
//!   `Box<A>` from `&'a B`, `Vec<A>` from `&'a [B]`, `CString` from `&'a CStr`.
//!   A type parameter marked `may_borrow` gets a where-predicate asking for
//!   this direction (its source type built from its own), so an owned
//!   `Wrap<String>` views as a `Wrap<&str>` because both directions exist.
//!
//! Trait objects (`Box<dyn Trait + 'a>`) and function pointers have no
//! implementation; a field of such a type can be marked `#[vorlin(clone)]`
//! when it is `Clone`. The derive copies a field whose only lifetimes are
//! `'static` and those of a `for<...>` binder inside its type, so a
//! `for<'b> fn(&'b str) -> bool` field needs no mark.
//!
//! # Why there is no blanket implementation
//!
//! An implementation `impl<T: Copy> VorLin<'vl, T> for T` would overlap with
//! every impl the derive writes for a user's type (`VorLin<'vl, Name> for
//! Name`) and with `&'vl T` from `&'a T`. Each standard type therefore has its
//! own implementation, and the impls for one target type differ in their
//! source type, so they never overlap.
//!
//! # Features
//!
//! `alloc` (on by default) adds the implementations for the types of the
//! `alloc` crate. Without it the crate needs only `core`.

#![no_std]
#![forbid(unsafe_code)]
#![warn(missing_docs)]

#[cfg(feature = "alloc")]
extern crate alloc;

mod core_impls;

#[cfg(feature = "alloc")]
mod alloc_impls;

/// Build `Self` from a value borrowed for `'vl`, borrowing from it wherever
/// the types allow instead of copying.
///
/// `C` is the source type. The result lives at most as long as the borrow of
/// the source, so it may hold references into it. The trait has no `C: 'vl`
/// bound: an implementation for a source that holds a lifetime `'vl_inner`
/// gets `'vl_inner: 'vl` from the type of `this`.
///
/// # Example
///
/// ```
/// use vorlin::VorLin;
///
/// struct Name(String);
/// struct NameRef<'a>(&'a str);
///
/// impl<'vl> VorLin<'vl, Name> for NameRef<'vl> {
///     fn vor_lin(this: &'vl Name) -> Self {
///         NameRef(<&str as VorLin<String>>::vor_lin(&this.0))
///     }
/// }
///
/// let name = Name(String::from("Ada"));
/// let view = NameRef::vor_lin(&name);
/// assert_eq!(view.0, "Ada");
/// assert_eq!(view.0.as_ptr(), name.0.as_ptr());
/// ```
pub trait VorLin<'vl, C: ?Sized>: 'vl {
    /// Build a value from `this`, borrowing from it where the types allow.
    fn vor_lin(this: &'vl C) -> Self;
}
