
  x a🦀b c
