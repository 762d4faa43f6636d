
  a € b
