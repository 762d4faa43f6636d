
  x b"é"
