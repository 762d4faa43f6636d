enum Empty<'a> {}
