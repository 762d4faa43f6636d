
  x c"a\0b"
