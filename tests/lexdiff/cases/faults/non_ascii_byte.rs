
  x b'é'
