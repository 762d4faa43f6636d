
  x 'r#self
