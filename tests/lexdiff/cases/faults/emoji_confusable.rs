
  x ➖
