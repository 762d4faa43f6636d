//! A derive that returns nothing: what calling any derive costs.

use proc_macro::TokenStream;

#[proc_macro_derive(VorLin, attributes(vorlin))]
pub fn vl_derive(_input: TokenStream) -> TokenStream {
    TokenStream::new()
}
