union U<T: Copy> { a: T, b: u32 }
