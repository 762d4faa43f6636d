struct AfterMods<'a> { s: &'a str }
}
