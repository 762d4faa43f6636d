struct Pair<A: Ord, B = u8> {
    a: A,
    b: B,
}
