
  x foo#bar
