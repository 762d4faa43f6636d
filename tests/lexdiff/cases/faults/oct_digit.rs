
  x 0o78
