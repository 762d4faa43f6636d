
  x foo"bar"
