
  x br"é"
