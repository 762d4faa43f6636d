//! A derive that returns, through the bridge's conversion, the derive's own
//! output for the item, recorded ahead of time by the record floor: what the
//! compiler must spend to call a derive and take in exactly this impl.
//! Built with `VL_REPLAY_DATA` naming the merged record table.

use proc_macro::TokenStream;

#[allow(dead_code)]
#[path = "bridge/abi.rs"]
mod abi;
#[allow(dead_code)]
#[path = "bridge/flat.rs"]
mod flat;
#[path = "../replay_data.rs"]
mod replay_data;

static DATA: &[u8] = include_bytes!(env!("VL_REPLAY_DATA"));

#[proc_macro_derive(VorLin, attributes(vorlin))]
pub fn vl_derive(input: TokenStream) -> TokenStream {
    let flat = flat::Flat::new(input).expect("input records");
    let name = replay_data::item_name(&flat.records, &flat.text).expect("an item name");
    let (records, text) = replay_data::lookup(DATA, name).expect("a recorded output for the item");
    flat.rebuild(&records, text).expect("recorded output")
}
