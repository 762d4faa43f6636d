
  fn f() { g( }
