enum Tok<'a> { Word(&'a str), Num { n: u8 }, End }
