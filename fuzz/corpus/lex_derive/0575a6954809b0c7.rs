struct Literals<'a, 'r#b, T: ?Sized + 'a> where T: 'static {
    chars: [char; 9] = ['a', '\'', '\\', '\n', '\x7f', '\u{10FFFF}', 'é', '"', '\u{1_F600}'],
    bytes: [u8; 4] = [b'a', b'\xff', b'\'', b'"'],
    strings: [&'a str; 6] = ["", "a\"b", "two
lines", "cont\
        inued", r"raw\n", r#"a "q" b"#],
    byte_strings: [&'a [u8]; 3] = [b"by\xfftes\0", br"raw bytes", br##"x"#y"##],
    c_strings: [&'a CStr; 3] = [c"cstr", c"\xff\u{e9}", cr#"raw c"#],
    suffixed: ("s"sfx, 'c'suf, 1u8, 2i128, 3usize, 1.0f32, 1e3f64, 0x1F_u8),
    integers: [u64; 8] = [0, 123, 1_000, 0x1F, 0o17, 0b1010_1010, 0xdead_BEEFu64, 1__2],
    floats: [f64; 9] = [1.0, 1., 1.5e10, 1e10, 1E-3, 1e+3, 2.5E+10_f64, 0.1, 1_1.2_2e3_3],
    dots: (1..2, 1..=2, 1.max(2), x.0.1, -1, - 1.5),
    r#type: r#fn,
    ñandú: 日本語,
    ops: [:: -> => <<= >>= ... ..= != == && || += <- # $ ? ~ @],
}
