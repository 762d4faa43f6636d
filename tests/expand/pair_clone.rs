struct Pair<A: Ord, B = u8> {
    a: A,
    #[vorlin(clone)]
    b: B,
}
