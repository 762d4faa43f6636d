
  x 'a#b
