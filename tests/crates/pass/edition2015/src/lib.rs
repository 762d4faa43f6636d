//! Edition 2015: extern crate declarations, derived items in a nested module,
//! and names that later editions reserve used as plain identifiers.
#![deny(warnings)]

extern crate vorlin;
extern crate vorlin_derive;

pub mod items {
    use vorlin_derive::VorLin;

    #[derive(VorLin, Debug, PartialEq)]
    pub struct Keywords<'a> {
        pub async: &'a str,
        pub dyn: u8,
        pub try: Option<&'a str>,
    }

    #[derive(VorLin, Clone, Copy, Debug, PartialEq)]
    pub enum Await {
        Yes,
        No(u8),
    }
}

#[cfg(test)]
mod tests {
    use items::{Await, Keywords};
    use vorlin::VorLin;

    #[test]
    fn converts() {
        let k = Keywords {
            async: "a",
            dyn: 1,
            try: Some("t"),
        };
        assert_eq!(Keywords::vor_lin(&k), k);
        assert_eq!(Await::vor_lin(&Await::No(2)), Await::No(2));
        assert_eq!(Await::vor_lin(&Await::Yes), Await::Yes);
    }
}
