
  fn f() { (a, b }
