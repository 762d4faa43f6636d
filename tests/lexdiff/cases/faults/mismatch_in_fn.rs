fn f() { ( }
