
  x r#a"
