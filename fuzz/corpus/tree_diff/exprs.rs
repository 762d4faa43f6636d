{ let v: Vec<_> = (0..10).map(|x| x * 2).filter(|&x| x > 3).collect(); if let Some(&[a, b, ..]) = v.get(..2) { a + b } else { loop { break 'outer; } } }
