{ let P { x, y: ref mut z, .. } = P { x: 1, ..Default::default() }; let t = (a.0.1, b.1, &raw const c, -d as i64, !e, [f; 3], g::<u8>(), <T as Tr>::h()); t }
