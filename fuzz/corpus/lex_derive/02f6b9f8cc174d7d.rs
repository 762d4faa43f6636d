struct S ;
