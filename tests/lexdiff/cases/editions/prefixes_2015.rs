// edition:2015
async dyn c"x" r#fn 'r#a
