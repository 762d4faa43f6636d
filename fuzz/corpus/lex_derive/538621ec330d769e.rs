struct Borrowed<'a, T: ?Sized> { a: &'a str, b: &'a [T], c: Option<&'a T> }
