use std::borrow::Cow;
use std::collections::{BTreeMap, VecDeque};
use std::ffi::{CStr, CString};
use std::marker::PhantomData;
use std::num::{NonZeroU16, Wrapping};
use std::rc::Rc;
use std::sync::Arc;
use std::time::Duration;

use vorlin::VorLin;

fn conv<'vl, T: VorLin<'vl, C>, C: ?Sized>(source: &'vl C) -> T {
    T::vor_lin(source)
}

/// Start address of whatever a value points into, to tell a borrow from a copy.
fn addr<T: ?Sized>(value: &T) -> *const u8 {
    value as *const T as *const u8
}

#[test]
fn views_point_into_the_source() {
    let string = String::from("text");
    let vec = vec![1u8, 2, 3];
    let boxed: Box<str> = "boxed".into();
    let rc: Rc<str> = "rc".into();
    let arc: Arc<[u8]> = vec![4u8].into();
    let array = [7u16; 4];
    let c_string = CString::new("c").unwrap();
    let borrowed: &str = &string;
    let mut exclusive = String::from("mut");
    let exclusive_ref: &mut str = &mut exclusive;
    let cow_owned: Cow<str> = Cow::Owned(String::from("owned"));

    let cases: [(&str, *const u8, *const u8); 11] = [
        (
            "&str from String",
            addr(conv::<&str, _>(&string)),
            addr(string.as_str()),
        ),
        (
            "&[T] from Vec",
            addr(conv::<&[u8], _>(&vec)),
            addr(vec.as_slice()),
        ),
        ("&T from Box", addr(conv::<&str, _>(&boxed)), addr(&*boxed)),
        ("&T from Rc", addr(conv::<&str, _>(&rc)), addr(&*rc)),
        ("&T from Arc", addr(conv::<&[u8], _>(&arc)), addr(&*arc)),
        (
            "&[T] from array",
            addr(conv::<&[u16], _>(&array)),
            addr(&array),
        ),
        (
            "&CStr from CString",
            addr(conv::<&CStr, _>(&c_string)),
            addr(c_string.as_c_str()),
        ),
        (
            "&T from &T",
            addr(conv::<&str, _>(&borrowed)),
            addr(borrowed),
        ),
        (
            "&T from T",
            addr(conv::<&String, _>(&string)),
            addr(&string),
        ),
        (
            "&T from Cow",
            addr(conv::<&str, _>(&cow_owned)),
            addr(&*cow_owned),
        ),
        (
            "&T from &mut T",
            addr(conv::<&str, _>(&exclusive_ref)),
            addr(&*exclusive_ref),
        ),
    ];
    for (name, got, want) in cases {
        assert_eq!(got, want, "{name}");
    }
}

#[test]
fn static_references_stay_static() {
    fn keep<'vl>(source: &'vl &'static str) -> &'static str {
        <&'static str as VorLin<'vl, &'static str>>::vor_lin(source)
    }
    let source: &'static str = "static";
    let kept = keep(&source);
    assert_eq!(kept.as_ptr(), source.as_ptr());
    let some = Some(source);
    let option: Option<&'static str> = conv(&some);
    assert_eq!(option, Some("static"));
}

#[test]
fn cow_is_always_borrowed() {
    let owned: Cow<str> = Cow::Owned(String::from("owned"));
    let borrowed: Cow<str> = Cow::Borrowed("borrowed");
    let string = String::from("string");
    let slice: &str = "slice";
    let vec = vec![1, 2];
    let c_string = CString::new("c").unwrap();

    let cows: [(&str, Cow<str>, *const u8); 4] = [
        ("Cow::Owned", conv(&owned), owned.as_ptr()),
        ("Cow::Borrowed", conv(&borrowed), borrowed.as_ptr()),
        ("String", conv(&string), string.as_ptr()),
        ("&str", conv(&slice), slice.as_ptr()),
    ];
    for (name, cow, ptr) in cows {
        assert!(matches!(cow, Cow::Borrowed(_)), "{name}");
        assert_eq!(cow.as_ptr(), ptr, "{name}");
    }
    let slice_cow: Cow<[i32]> = conv(&vec);
    assert!(matches!(slice_cow, Cow::Borrowed(s) if s.as_ptr() == vec.as_ptr()));
    let c_cow: Cow<CStr> = conv(&c_string);
    assert!(matches!(c_cow, Cow::Borrowed(s) if s.as_ptr() == c_string.as_ptr()));
}

#[test]
fn containers_convert_each_element() {
    let word = String::from("word");
    let source: &str = &word;

    let some = Some(source);
    let option: Option<&str> = conv(&some);
    assert_eq!(option.map(str::as_ptr), Some(word.as_ptr()));
    assert_eq!(conv::<Option<&str>, _>(&None::<&str>), None);

    let ok_source = Ok::<&str, u8>(source);
    let ok: Result<&str, u8> = conv(&ok_source);
    assert_eq!(ok.map(str::as_ptr), Ok(word.as_ptr()));
    let err: Result<&str, u8> = conv(&Err::<&str, u8>(9));
    assert_eq!(err, Err(9));

    let pair_source = (source, 5u32);
    let pair: (&str, u32) = conv(&pair_source);
    assert_eq!((pair.0.as_ptr(), pair.1), (word.as_ptr(), 5));
    let twelve = (
        1u8, 2u16, 3u32, 4u64, 5u128, 6usize, 7i8, 8i16, 9i32, 10i64, 11i128, source,
    );
    type Twelve<'a> = (
        u8,
        u16,
        u32,
        u64,
        u128,
        usize,
        i8,
        i16,
        i32,
        i64,
        i128,
        &'a str,
    );
    let converted: Twelve = conv(&twelve);
    assert_eq!(converted, twelve);

    let array_source = [source; 3];
    let array: [&str; 3] = conv(&array_source);
    assert!(array.iter().all(|s| s.as_ptr() == word.as_ptr()));

    // Heap containers are new allocations of converted elements.
    let vec_source = vec![source, "other"];
    let vec: Vec<&str> = conv(&vec_source);
    assert_eq!(vec, vec_source);
    assert_ne!(vec.as_ptr(), vec_source.as_ptr());
    assert_eq!(vec[0].as_ptr(), word.as_ptr());
    let slice_source = vec_source.as_slice();
    let from_slice: Vec<&str> = conv(&slice_source);
    assert_eq!(from_slice, vec_source);
    let deque_source = VecDeque::from(vec_source.clone());
    let deque: VecDeque<&str> = conv(&deque_source);
    assert_eq!(deque, vec_source);
    let map_source = BTreeMap::from([(source, vec![source]), ("b", vec![])]);
    let map: BTreeMap<&str, Vec<&str>> = conv(&map_source);
    assert_eq!(map, map_source);
    assert_eq!(map.keys().next().unwrap().as_ptr(), "b".as_ptr());

    let box_source = Box::new((source, Some(source)));
    let boxed: Box<(&str, Option<&str>)> = conv(&box_source);
    assert_eq!(boxed.1.unwrap().as_ptr(), word.as_ptr());
    let boxed_slice_source = vec_source.clone().into_boxed_slice();
    let boxed_slice: Box<[&str]> = conv(&boxed_slice_source);
    assert_eq!(&*boxed_slice, vec_source.as_slice());
}

#[test]
fn owned_values_are_clones() {
    let string = String::from("clone me");
    let cloned: String = conv(&string);
    assert_eq!(cloned, string);
    assert_ne!(cloned.as_ptr(), string.as_ptr());
    let from_str: String = conv(&"from str");
    assert_eq!(from_str, "from str");
    let boxed: Box<str> = conv(&Box::<str>::from("box"));
    assert_eq!(&*boxed, "box");
    let rc = Rc::new(5);
    let shared: Rc<i32> = conv(&rc);
    assert!(Rc::ptr_eq(&shared, &rc));
}

#[test]
fn copied_values_are_equal() {
    assert_eq!(conv::<u64, _>(&u64::MAX), u64::MAX);
    assert_eq!(conv::<i128, _>(&i128::MIN), i128::MIN);
    assert_eq!(conv::<f64, _>(&1.5), 1.5);
    assert_eq!(conv::<char, _>(&'ü'), 'ü');
    assert!(conv::<bool, _>(&true));
    conv::<(), _>(&());
    let nz = NonZeroU16::new(3).unwrap();
    assert_eq!(conv::<NonZeroU16, _>(&nz), nz);
    let duration = Duration::from_millis(1500);
    assert_eq!(conv::<Duration, _>(&duration), duration);
    assert_eq!(
        conv::<std::cmp::Ordering, _>(&std::cmp::Ordering::Less),
        std::cmp::Ordering::Less
    );
    assert_eq!(conv::<Wrapping<u8>, _>(&Wrapping(255u8)), Wrapping(255));
    assert_eq!(conv::<std::ops::Range<u8>, _>(&(1u8..4)), 1..4);
    let _: PhantomData<&str> = conv(&PhantomData::<&'static str>);
}

// The impls the derive writes, spelled out by hand, type-check against the
// trait for the field types users write. They keep the generated shape, which
// clippy would restyle.

trait Shape {
    fn area(&self) -> u32;
}

struct Doc<'a, T: 'a> {
    title: &'a str,
    body: Cow<'a, str>,
    parent: Option<&'a T>,
    kind: &'static str,
    tags: [&'a str; 3],
    pair: (&'a str, u32),
    marker: PhantomData<&'a ()>,
    words: Vec<&'a str>,
    shape: Box<dyn Shape + 'a>,
    value: T,
}

#[allow(
    clippy::match_single_binding,
    clippy::explicit_auto_deref,
    clippy::needless_borrow
)]
impl<'vl, 'vl_inner, T> VorLin<'vl, Doc<'vl_inner, T>> for Doc<'vl, T>
where
    Option<&'vl T>: VorLin<'vl, Option<&'vl_inner T>>,
    T: VorLin<'vl, T>,
{
    fn vor_lin(this: &'vl Doc<'vl_inner, T>) -> Self {
        match *this {
            Doc {
                title: ref __binding_0,
                body: ref __binding_1,
                parent: ref __binding_2,
                kind: ref __binding_3,
                tags: ref __binding_4,
                pair: ref __binding_5,
                marker: ref __binding_6,
                words: ref __binding_7,
                shape: ref __binding_8,
                value: ref __binding_9,
            } => Doc {
                title: <&'vl str as VorLin<'vl, &'vl_inner str>>::vor_lin(__binding_0),
                body: <Cow<'vl, str> as VorLin<'vl, Cow<'vl_inner, str>>>::vor_lin(__binding_1),
                parent: <Option<&'vl T> as VorLin<'vl, Option<&'vl_inner T>>>::vor_lin(__binding_2),
                kind: *__binding_3,
                tags: <[&'vl str; 3] as VorLin<'vl, [&'vl_inner str; 3]>>::vor_lin(__binding_4),
                pair: <(&'vl str, u32) as VorLin<'vl, (&'vl_inner str, u32)>>::vor_lin(__binding_5),
                marker: <PhantomData<&'vl ()> as VorLin<'vl, PhantomData<&'vl_inner ()>>>::vor_lin(
                    __binding_6,
                ),
                words: <Vec<&'vl str> as VorLin<'vl, Vec<&'vl_inner str>>>::vor_lin(__binding_7),
                // A trait object has no implementation: such a field is re-borrowed by hand here.
                shape: Box::new(Reborrowed(&**__binding_8)),
                value: <T as VorLin<'vl, T>>::vor_lin(__binding_9),
            },
        }
    }
}

struct Square(u32);
impl Shape for Square {
    fn area(&self) -> u32 {
        self.0 * self.0
    }
}
struct Reborrowed<'a>(&'a dyn Shape);
impl Shape for Reborrowed<'_> {
    fn area(&self) -> u32 {
        self.0.area()
    }
}

#[test]
fn derive_shaped_impl_borrows_from_the_source() {
    let text = String::from("title body one two");
    let parent = 7u64;
    let source: Doc<'_, u64> = Doc {
        title: &text[..5],
        body: Cow::Owned(String::from("owned body")),
        parent: Some(&parent),
        kind: "static",
        tags: [&text[6..10], &text[11..14], &text[15..]],
        pair: (&text[..5], 3),
        marker: PhantomData,
        words: vec![&text[11..14], &text[15..]],
        shape: Box::new(Square(3)),
        value: 42,
    };
    let view = Doc::vor_lin(&source);
    assert_eq!(view.title.as_ptr(), text.as_ptr());
    assert!(matches!(view.body, Cow::Borrowed(b) if b.as_ptr() == source.body.as_ptr()));
    assert!(std::ptr::eq(view.parent.unwrap(), &parent));
    assert_eq!(view.kind, "static");
    assert_eq!(view.tags, ["body", "one", "two"]);
    assert_eq!(view.tags[2].as_ptr(), source.tags[2].as_ptr());
    assert_eq!(view.pair, ("title", 3));
    assert_eq!(view.words, ["one", "two"]);
    assert_eq!(view.shape.area(), 9);
    assert_eq!(view.value, 42);
}

// A borrowing type parameter with its counterpart, as the derive writes it.
struct Wrap<T> {
    inner: T,
    items: Vec<T>,
}

#[allow(clippy::match_single_binding)]
impl<'vl, 'vl_inner, T, TVLParamC> VorLin<'vl, Wrap<TVLParamC>> for Wrap<T>
where
    T: VorLin<'vl, TVLParamC>,
    Vec<T>: VorLin<'vl, Vec<TVLParamC>>,
    TVLParamC: VorLin<'vl_inner, T>,
{
    fn vor_lin(this: &'vl Wrap<TVLParamC>) -> Self {
        match *this {
            Wrap {
                inner: ref __binding_0,
                items: ref __binding_1,
            } => Wrap {
                inner: <T as VorLin<'vl, TVLParamC>>::vor_lin(__binding_0),
                items: <Vec<T> as VorLin<'vl, Vec<TVLParamC>>>::vor_lin(__binding_1),
            },
        }
    }
}

#[test]
fn counterpart_conversions() {
    let owned = Wrap {
        inner: String::from("inner"),
        items: vec![String::from("a")],
    };
    let view: Wrap<&str> = Wrap::vor_lin(&owned);
    assert_eq!(view.inner.as_ptr(), owned.inner.as_ptr());
    assert_eq!(view.items[0].as_ptr(), owned.items[0].as_ptr());

    let text = String::from("short");
    let borrowed = Wrap {
        inner: text.as_str(),
        items: vec![&text[1..]],
    };
    let again: Wrap<&str> = Wrap::vor_lin(&borrowed);
    assert_eq!(again.items[0].as_ptr(), text[1..].as_ptr());

    let same: Wrap<String> = Wrap::vor_lin(&owned);
    assert_eq!(same.inner, "inner");

    // Each view of an owned value has its way back, which the counterpart
    // predicate asks for.
    let numbers = Wrap {
        inner: 1u32,
        items: vec![2, 3],
    };
    let view: Wrap<&u32> = Wrap::vor_lin(&numbers);
    assert!(std::ptr::eq(view.items[1], &numbers.items[1]));
    let boxed = Wrap {
        inner: Box::<str>::from("boxed"),
        items: vec![],
    };
    let view: Wrap<&str> = Wrap::vor_lin(&boxed);
    assert_eq!(view.inner.as_ptr(), boxed.inner.as_ptr());
    let boxed = Wrap {
        inner: Box::new(4u8),
        items: vec![Box::new(5)],
    };
    let view: Wrap<&u8> = Wrap::vor_lin(&boxed);
    assert!(std::ptr::eq(view.items[0], &*boxed.items[0]));
    let c_strings = Wrap {
        inner: CString::new("c").unwrap(),
        items: vec![],
    };
    let view: Wrap<&CStr> = Wrap::vor_lin(&c_strings);
    assert_eq!(view.inner.as_ptr(), c_strings.inner.as_ptr());
    let cows: Wrap<Cow<str>> = Wrap {
        inner: Cow::Owned(String::from("cow")),
        items: vec![],
    };
    let view: Wrap<&str> = Wrap::vor_lin(&cows);
    assert_eq!(view.inner.as_ptr(), cows.inner.as_ptr());
}
