// edition:2018
kind#value foo"bar" c"x" cr"y" cr#"z"# 'r#a 'a#b async await dyn try r#a k#x foo'x'
