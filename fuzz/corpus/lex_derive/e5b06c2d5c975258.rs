struct S<T;
