struct P<'a>(&'a str, u8);
