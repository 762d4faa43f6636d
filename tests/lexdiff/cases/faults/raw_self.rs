
  x r#self
