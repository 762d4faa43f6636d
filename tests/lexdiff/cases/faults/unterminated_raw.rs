
  a r#"abc"
