//! A derive that sends its input through the bridge and the core as flat
//! records and back, unchanged, and returns nothing: what touching every
//! token costs.

use proc_macro::TokenStream;

#[allow(dead_code)]
#[path = "bridge/abi.rs"]
mod abi;
#[allow(dead_code)]
#[path = "bridge/flat.rs"]
mod flat;

#[proc_macro_derive(VorLin, attributes(vorlin))]
pub fn vl_derive(input: TokenStream) -> TokenStream {
    let flat = flat::Flat::new(input).expect("input records");
    let output = abi::Output::echo(&flat.records, &flat.text);
    let back = flat
        .rebuild(output.tokens(), output.text())
        .expect("echoed records");
    std::hint::black_box(back);
    TokenStream::new()
}
