enum E where Self: Sized { A = 1 << 2, B }
