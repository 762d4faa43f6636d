
  x a b
