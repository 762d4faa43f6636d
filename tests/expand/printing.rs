// The identity derive hands each item back, so the file mode's printer and
// its report of compile errors show on real items.
#[derive(VorLin)]
pub struct Empty {}

#[derive(VorLin)]
enum E<'a, T: Fn() -> u8> where T: 'a {
    A(&'a T),
    B { x: [u8; { match 1 { 1 => 2, _ => 3 } }], y: fn() },
    C = 3,
}

mod m {
    #[derive(VorLin)]
    struct Broken {
        x: [u8; { ::core::compile_error! { "boom \"quoted\"" } }],
        y: [u8; { compile_error!("plain") }],
    }
}
