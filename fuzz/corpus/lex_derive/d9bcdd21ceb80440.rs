struct S<1>;
