struct Last<'a> { x: &'a str }
