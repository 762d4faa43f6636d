
  x 'ab'
