#[derive(Clone)] struct Cloned<T> { #[vorlin(clone)] a: Vec<T>, b: T }
