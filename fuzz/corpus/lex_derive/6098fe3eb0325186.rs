enum E {} {}
