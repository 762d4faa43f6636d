struct F<'a> { f: for<'b> fn(&'b u8) -> &'a u8, g: Box<dyn Fn(&str) + 'a>, h: <u8 as T<'a>>::X }
