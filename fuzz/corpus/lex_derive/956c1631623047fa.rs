struct S; x
