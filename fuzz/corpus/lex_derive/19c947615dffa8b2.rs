struct S<T> where T: Copy { t: T }
