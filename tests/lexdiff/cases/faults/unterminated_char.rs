
  x '\n
