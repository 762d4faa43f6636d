// The recorded outputs the replay floor plays back.
//
// A record file (one per crate, appended to as items expand) holds entries
//   u32 name_len, name, u32 record_count, records, u32 text_len, text
// in little endian. run.py merges them into a table sorted by name:
//   "VLRP", u32 count, count * [name_off, name_len, rec_off, rec_count,
//   text_off, text_len] (u32 each, offsets from the start), then the data.

use crate::abi::{self, VlToken};

/// The item's name: the identifier after the top-level `struct`, `enum` or
/// `union`.
pub fn item_name<'t>(records: &[VlToken], text: &'t str) -> Option<&'t str> {
    let mut depth = 0u32;
    let mut keyword_seen = false;
    for r in records {
        match r.kind {
            abi::KIND_OPEN => depth += 1,
            abi::KIND_CLOSE => depth = depth.saturating_sub(1),
            abi::KIND_IDENT if depth == 0 => {
                let word = &text[r.text_begin as usize..(r.text_begin + r.text_len) as usize];
                if keyword_seen {
                    return Some(word);
                }
                keyword_seen = matches!(word, "struct" | "enum" | "union");
            }
            _ => {}
        }
    }
    None
}

#[allow(dead_code)]
pub fn encode(name: &str, records: &[VlToken], text: &[u8]) -> Vec<u8> {
    let mut out = Vec::new();
    out.extend_from_slice(&(name.len() as u32).to_le_bytes());
    out.extend_from_slice(name.as_bytes());
    out.extend_from_slice(&(records.len() as u32).to_le_bytes());
    for r in records {
        for v in [
            u32::from_le_bytes([r.kind, r.spacing, r.delim, r.reserved]),
            r.ch,
            r.span,
            r.group_span,
            r.text_begin,
            r.text_len,
            r.source,
            r.match_,
        ] {
            out.extend_from_slice(&v.to_le_bytes());
        }
    }
    out.extend_from_slice(&(text.len() as u32).to_le_bytes());
    out.extend_from_slice(text);
    out
}

#[allow(dead_code)]
fn word(data: &[u8], at: usize) -> u32 {
    u32::from_le_bytes([data[at], data[at + 1], data[at + 2], data[at + 3]])
}

/// The records and text recorded for `name` in a merged table.
#[cfg(target_endian = "little")]
#[allow(dead_code)]
pub fn lookup<'d>(data: &'d [u8], name: &str) -> Option<(Vec<VlToken>, &'d [u8])> {
    if data.get(..4) != Some(b"VLRP".as_slice()) {
        return None;
    }
    // Only the name is read while searching: the floor should add as little
    // as it can beyond the bridge's own work.
    let field = |i: usize, k: usize| word(data, 8 + i * 24 + k * 4) as usize;
    let (mut lo, mut hi) = (0usize, word(data, 4) as usize);
    while lo < hi {
        let mid = (lo + hi) / 2;
        let (name_at, name_len) = (field(mid, 0), field(mid, 1));
        match data[name_at..name_at + name_len].cmp(name.as_bytes()) {
            std::cmp::Ordering::Less => lo = mid + 1,
            std::cmp::Ordering::Greater => hi = mid,
            std::cmp::Ordering::Equal => {
                let e = [0, 0, field(mid, 2), field(mid, 3), field(mid, 4), field(mid, 5)];
                // One copy of the recorded bytes: the floor adds no per-token work.
                let bytes = &data[e[2]..e[2] + e[3] * std::mem::size_of::<VlToken>()];
                let mut records = Vec::<VlToken>::with_capacity(e[3]);
                // SAFETY: VlToken is plain old data of 32 bytes, recorded on a
                // little-endian host in its in-memory layout; `bytes` holds
                // exactly e[3] of them.
                unsafe {
                    std::ptr::copy_nonoverlapping(
                        bytes.as_ptr(),
                        records.as_mut_ptr().cast::<u8>(),
                        bytes.len(),
                    );
                    records.set_len(e[3]);
                }
                return Some((records, &data[e[4]..e[4] + e[5]]));
            }
        }
    }
    None
}
