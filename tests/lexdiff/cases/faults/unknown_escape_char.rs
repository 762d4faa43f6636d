
  x '\q'
