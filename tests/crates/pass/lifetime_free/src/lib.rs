//! Items without lifetime or borrowing parameters: the derived impl converts a
//! value into itself, by copy or, with a clone field anywhere, by clone.
#![deny(warnings)]

use std::fmt::Debug;

#[cfg(test)]
use vorlin::VorLin;
use vorlin_derive::VorLin;

#[derive(VorLin, Clone, Copy, Debug, PartialEq)]
pub struct Marker;

#[derive(VorLin, Clone, Copy, Debug, PartialEq)]
pub struct Pair(pub u8, pub char);

/// Doc comments on the item and its fields are no obstacle.
#[derive(VorLin, Clone, Copy, Debug, PartialEq)]
pub struct Point {
    /// Across.
    pub x: i32,
    pub y: i32,
}

#[derive(VorLin, Clone, Copy, Debug, PartialEq)]
pub enum Direction {
    North,
    South = 7,
}

#[derive(VorLin, Clone, Copy, Debug, PartialEq)]
pub enum Shape {
    Circle { radius: u32 },
    Rect(u32, u32),
    Empty,
}

#[derive(VorLin, Clone, Copy, Debug, PartialEq)]
pub enum Never {}

// Bounds are kept, defaults dropped.
#[derive(VorLin, Clone, Copy, Debug, PartialEq)]
pub struct Keyed<A: Ord + Copy, B = u8> {
    pub key: A,
    pub value: B,
}

// The item's where clause is left out of the impl, whose own `Copy + 'static`
// predicates imply it here.
#[derive(VorLin, Clone, Copy, Debug, PartialEq)]
pub struct Guarded<T>
where
    T: Copy,
{
    pub inner: T,
}

// Const parameters are absent from the impl, so it is for their defaults.
#[derive(VorLin, Clone, Copy, Debug, PartialEq)]
pub struct Buffer<const N: usize = 4> {
    pub data: [u8; N],
}

#[derive(VorLin, Clone, Copy, Debug, PartialEq)]
pub struct Grid<T, const H: usize = 2> {
    pub cells: [[T; 3]; H],
}

// One clone field in one variant makes the whole value cloned.
#[derive(VorLin, Clone, Debug, PartialEq)]
pub enum Message {
    Code(u16),
    Text {
        #[vorlin(clone)]
        body: String,
    },
}

#[derive(VorLin, Clone, Debug, PartialEq)]
pub struct Labelled<T> {
    #[vorlin[clone]]
    pub label: String,
    pub value: T,
}

// `clone` on a type parameter has no effect and must not reach the impl.
#[derive(VorLin, Clone, Copy, Debug, PartialEq)]
pub struct Tagged<#[vorlin(clone)] T> {
    pub tag: T,
}

// A list naming no type parameter, and a bare may_borrow, leave the item
// lifetime-free.
#[derive(VorLin, Clone, Copy, Debug, PartialEq)]
#[vorlin(may_borrow(Missing))]
#[vorlin(may_borrow)]
pub struct Unlisted<T>(pub T);

#[derive(VorLin, Clone, Copy, Debug, PartialEq)]
pub struct r#Raw {
    pub r#type: u8,
}

/// Converts through the derived impl and checks the result equals the source.
#[cfg(test)]
fn round_trip<T>(value: T)
where
    T: Debug + PartialEq + for<'vl> VorLin<'vl, T>,
{
    assert_eq!(T::vor_lin(&value), value);
}

#[test]
fn copied_values_convert_unchanged() {
    round_trip(Marker);
    round_trip(Pair(3, 'q'));
    round_trip(Point { x: -1, y: 2 });
    round_trip(Direction::North);
    round_trip(Direction::South);
    round_trip(Shape::Circle { radius: 4 });
    round_trip(Shape::Rect(2, 3));
    round_trip(Shape::Empty);
    round_trip(Keyed {
        key: 'k',
        value: 9u8,
    });
    round_trip(Keyed::<i64, Point> {
        key: 1,
        value: Point { x: 0, y: 0 },
    });
    round_trip(Guarded { inner: 5u16 });
    round_trip(Buffer { data: [1, 2, 3, 4] });
    round_trip(Grid {
        cells: [[1u8, 2, 3]; 2],
    });
    round_trip(Tagged { tag: 0.5f32 });
    round_trip(Unlisted(Pair(1, 'x')));
    round_trip(Raw { r#type: 8 });
}

#[test]
fn clone_fields_are_clones() {
    let text = Message::Text {
        body: String::from("hello"),
    };
    let converted = Message::vor_lin(&text);
    assert_eq!(converted, text);
    match (&converted, &text) {
        (Message::Text { body: a }, Message::Text { body: b }) => {
            assert_ne!(a.as_ptr(), b.as_ptr())
        }
        _ => unreachable!(),
    }
    round_trip(Message::Code(404));

    let labelled = Labelled {
        label: String::from("name"),
        value: vec![1, 2],
    };
    let converted = Labelled::vor_lin(&labelled);
    assert_eq!(converted, labelled);
    assert_ne!(converted.label.as_ptr(), labelled.label.as_ptr());
    assert_ne!(converted.value.as_ptr(), labelled.value.as_ptr());
}

#[test]
fn empty_enum_has_an_impl() {
    fn convert(never: &Never) -> Never {
        Never::vor_lin(never)
    }
    let _: fn(&Never) -> Never = convert;
}
