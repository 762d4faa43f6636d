// Literals of every kind; each case is lexed by rustc and by the lexer.
'a' '\'' '\\' '\n' '\x7f' '\u{10FFFF}' '\u{1_F6_00}' 'é' '"' b'a' b'\xff' b'\'' b'"'
"" "a\"b" "line
two" "cont\
     inued" "\u{0}\x00" b"bytes\xff\0" r"raw\n" r#"a "quoted" b"# r##"x"#y"## br"raw bytes" br#"x"#
c"cstr" c"\xff\u{e9}" cr"raw c" cr#"x"# "suffix"sfx 'c'suf b'x'u8
0 1 123 1_000 0x1F 0x1F_u8 0o17 0b1010_1010 0xdead_BEEFu64 1u8 2i128 3usize 0_ 1__2
1.0 1. 1.5e10 1e10 1E-3 1e+3 2.5E+10_f64 1.0f32 1f32 1e3f64 0.1 00.5 0e0 1_1.2_2e3_3
1..2 1...2 1..=2 1.foo() 1.0.1 x.0.1 x.0 t.1e1 1.e3 0.. ..0
-1 -1.5 - 1
