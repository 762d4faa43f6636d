// edition:2024
a ##"x" b
