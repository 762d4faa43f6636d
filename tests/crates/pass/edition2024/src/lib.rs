//! Edition 2024: `gen` is reserved, so fields take it as a raw identifier;
//! items come from a macro with an `expr` fragment in a const default.
#![deny(warnings)]

use vorlin_derive::VorLin;

#[derive(VorLin, Debug, PartialEq)]
pub struct Reserved<'a> {
    pub r#gen: &'a str,
    pub count: usize,
}

macro_rules! sized {
    ($name:ident, $len:expr) => {
        #[derive(VorLin, Debug, PartialEq)]
        pub struct $name<'a, const N: usize = { $len }> {
            pub name: &'a str,
            pub bytes: [u8; N],
        }
    };
}

sized!(Block, 4);

#[derive(VorLin, Clone, Copy, Debug, PartialEq)]
pub enum Kind {
    Unit,
    Tuple(u8, char),
    Named { r#gen: bool },
}

#[cfg(test)]
mod tests {
    use super::{Block, Kind, Reserved};
    use vorlin::VorLin;

    #[test]
    fn converts() {
        let r = Reserved {
            r#gen: "g",
            count: 2,
        };
        assert_eq!(Reserved::vor_lin(&r), r);
        let block: Block<'_> = Block {
            name: "b",
            bytes: [1, 2, 3, 4],
        };
        assert_eq!(Block::vor_lin(&block), block);
        for kind in [Kind::Unit, Kind::Tuple(1, 'x'), Kind::Named { r#gen: true }] {
            assert_eq!(Kind::vor_lin(&kind), kind);
        }
    }
}
