enum E<'a, T: Fn() -> u8> where T: 'a {
    A(&'a T),
    B { x: [u8; { match 1 { 1 => 2, _ => 3 } }], y: fn() },
    C = 3,
}
