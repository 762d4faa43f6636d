//! The derive, writing down its output for each item: with
//! `VL_BENCH_RECORD=<dir>` set while a crate expands, each item's output
//! records are appended to `<dir>/<crate>.bin` for the replay floor. With
//! `VL_BENCH_TIMES=<dir>`, the three steps of each call are timed inside the
//! compiler (input records, core, output tokens) and written, in
//! nanoseconds, one line a call, to `<dir>/<crate>.txt`.

use std::fmt::Write as _;
use std::io::Write;
use std::sync::Mutex;
use std::time::{Duration, Instant};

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
    let start = Instant::now();
    let flat = flat::Flat::new(input).expect("input records");
    let loaded = Instant::now();
    let output = abi::Output::expand(&flat.records, &flat.text);
    let expanded = Instant::now();
    let tokens = flat
        .rebuild(output.tokens(), output.text())
        .expect("derive output");
    let rebuilt = Instant::now();
    if let Some(dir) = std::env::var_os("VL_BENCH_RECORD") {
        let name = replay_data::item_name(&flat.records, &flat.text).expect("an item name");
        let entry = replay_data::encode(name, output.tokens(), output.text());
        append(&dir, "bin", &entry);
    }
    if let Some(dir) = std::env::var_os("VL_BENCH_TIMES") {
        record_times(
            &dir,
            [loaded - start, expanded - loaded, rebuilt - expanded],
        );
    }
    tokens
}

// The first call (which also loads the code) is left out; the others' times
// are written in batches, so that a call is not followed by a file write of
// its own, and a last partial batch is dropped.
fn record_times(dir: &std::ffi::OsStr, steps: [Duration; 3]) {
    const BATCH: usize = 32;
    static PENDING: Mutex<(bool, String, usize)> = Mutex::new((false, String::new(), 0));
    let mut pending = PENDING.lock().expect("times");
    let (started, lines, count) = &mut *pending;
    if !std::mem::replace(started, true) {
        return;
    }
    let [a, b, c] = steps.map(|d| d.as_nanos());
    let _ = writeln!(lines, "{a} {b} {c}");
    *count += 1;
    if *count == BATCH {
        append(dir, "txt", lines.as_bytes());
        lines.clear();
        *count = 0;
    }
}

// Appends `bytes` to `<dir>/<crate>.<extension>`.
fn append(dir: &std::ffi::OsStr, extension: &str, bytes: &[u8]) {
    let crate_name = std::env::var("CARGO_CRATE_NAME").unwrap_or_else(|_| "crate".to_owned());
    let path = std::path::Path::new(dir).join(format!("{crate_name}.{extension}"));
    let mut file = std::fs::OpenOptions::new()
        .create(true)
        .append(true)
        .open(&path)
        .expect("bench output file");
    file.write_all(bytes).expect("bench output written");
}
