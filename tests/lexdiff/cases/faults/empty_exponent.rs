
  x 1e+
