{ #![allow(x)] let x: Vec<u8> = match y { Some(z) if z > 0 => z..=9, _ => 0 }; x?.0 }
