// Punctuation, lifetimes, identifiers.
:: -> => <<= >>= ... ..= .. != == <= >= && || += -= *= /= %= ^= &= |= <- # ! $ ? ~ @ ^ %
a::b a :: b a: :b a.b a..b <T>::f Vec<Vec<u8>> x>>=1 &&&x &'a x &'static T 'a: 'b
'_ '__ 'r#a 'r#static r#type r#fn r#abc _ __ a1 _1 é ñandú 日本語 Straße ǅ ℘x x℮
#[attr] #![inner] #  [x] ! [y]
(a [b {c}]) () [] {} ((((x))))
a/b a / b a/ /* c */ b a/*c*/b a// c
+b
