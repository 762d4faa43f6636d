enum E<const N: usize = { 3 }> { A = { const X: isize = 1; X }, B([u8; { fn f() -> usize { 2 } f() }]) }
