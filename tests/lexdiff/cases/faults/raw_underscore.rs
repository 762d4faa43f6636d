
  x r#_
