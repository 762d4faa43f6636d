
  x r##x
