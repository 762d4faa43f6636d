
  ( a ] "abc
