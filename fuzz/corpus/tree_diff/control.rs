{ 'a: for (i, x) in xs.iter().enumerate() { while i < 3 { continue 'a; } match *x { 0 | 1 => {}, n @ 2..=9 if n % 2 == 0 => return Err(n as u8)?, _ => unsafe { *p = async move { y.await }; } } } }
