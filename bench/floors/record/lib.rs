//! The derive, writing down its output for each item: with
//! `VL_BENCH_RECORD=<dir>` set while a crate expands, each item's output
//! records are appended to `<dir>/<crate>.bin` for the replay floor.

use std::io::Write;

use proc_macro::TokenStream;

#[allow(dead_code)]
#[path = "bridge/abi.rs"]
mod abi;
#[allow(dead_code)]
#[path = "bridge/flat.rs"]
mod flat;
#[path = "../replay_data.rs"]
mod replay_data;

#[proc_macro_derive(VorLin, attributes(vorlin))]
pub fn vl_derive(input: TokenStream) -> TokenStream {
    let flat = flat::Flat::new(input).expect("input records");
    let output = abi::Output::expand(&flat.records, &flat.text);
    if let Some(dir) = std::env::var_os("VL_BENCH_RECORD") {
        let name = replay_data::item_name(&flat.records, &flat.text).expect("an item name");
        let crate_name = std::env::var("CARGO_CRATE_NAME").unwrap_or_else(|_| "crate".to_owned());
        let path = std::path::Path::new(&dir).join(format!("{crate_name}.bin"));
        let entry = replay_data::encode(name, output.tokens(), output.text());
        let mut file = std::fs::OpenOptions::new()
            .create(true)
            .append(true)
            .open(&path)
            .expect("record file");
        file.write_all(&entry).expect("record written");
    }
    flat.rebuild(output.tokens(), output.text())
        .expect("derive output")
}
