enum compile_error { A = 2, B }
