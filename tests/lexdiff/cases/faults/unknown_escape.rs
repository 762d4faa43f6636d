
  x "a\qb"
