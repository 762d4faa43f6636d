enum K<'a, const N: usize> where Self: 'a { A {}, B(), C }
