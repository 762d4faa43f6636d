enum Shape<T> { Dot, Line(T, T), Named { #[vorlin(clone)] label: String } }
