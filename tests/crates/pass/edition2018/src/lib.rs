//! Edition 2018: raw identifiers for the new keywords and paths through
//! `crate::`.
#![deny(warnings)]

pub mod items {
    use vorlin_derive::VorLin;

    #[derive(VorLin, Clone, Copy, Debug, PartialEq)]
    pub struct Id(pub u32);

    #[derive(VorLin, Debug, PartialEq)]
    pub struct Keywords<'a> {
        pub r#async: &'a str,
        pub r#try: crate::items::Id,
        pub r#dyn: Option<&'a [u8]>,
    }
}

#[cfg(test)]
mod tests {
    use crate::items::{Id, Keywords};
    use vorlin::VorLin;

    #[test]
    fn converts() {
        let k = Keywords {
            r#async: "a",
            r#try: Id(3),
            r#dyn: Some(&[1, 2]),
        };
        assert_eq!(Keywords::vor_lin(&k), k);
    }
}
