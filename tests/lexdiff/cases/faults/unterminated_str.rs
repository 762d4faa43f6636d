
  a "abc
 def
