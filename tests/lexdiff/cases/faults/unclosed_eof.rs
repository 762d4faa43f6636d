
  { a ( b )
