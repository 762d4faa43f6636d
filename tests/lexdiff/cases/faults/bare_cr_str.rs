
  x "ab"
