struct S where T: Copy;
