// Identifier characters of Unicode 15.0, 15.1, 16.0 and 17.0, a zero width
// joiner inside an identifier (15.1), a composition new in 16.0, a mark of
// 17.0 that reorders before composing.
𑼄 𮯰 a‍b 𐗀 𐥀 𐗉
a᫝́ á᫝
