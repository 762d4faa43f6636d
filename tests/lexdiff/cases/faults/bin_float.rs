
  x 0b1e3
