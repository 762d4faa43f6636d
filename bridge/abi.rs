// Mirror of include/vl/abi.h: the flat token records exchanged with the core.

use std::os::raw::c_char;

pub const KIND_IDENT: u8 = 0;
pub const KIND_PUNCT: u8 = 1;
pub const KIND_LITERAL: u8 = 2;
pub const KIND_OPEN: u8 = 3;
pub const KIND_CLOSE: u8 = 4;
pub const KIND_STR_VALUE: u8 = 5;

pub const DELIM_PAREN: u8 = 0;
pub const DELIM_BRACKET: u8 = 1;
pub const DELIM_BRACE: u8 = 2;
pub const DELIM_NONE: u8 = 3;

pub const SPACING_ALONE: u8 = 0;
pub const SPACING_JOINT: u8 = 1;

pub const NO_INDEX: u32 = u32::MAX;

#[repr(C)]
#[derive(Clone, Copy, Debug, Default)]
pub struct VlToken {
    pub kind: u8,
    pub spacing: u8,
    pub delim: u8,
    pub reserved: u8,
    pub ch: u32,
    pub span: u32,
    pub group_span: u32,
    pub text_begin: u32,
    pub text_len: u32,
    pub source: u32,
    pub match_: u32,
}

const _: () = assert!(std::mem::size_of::<VlToken>() == 32);
const _: () = assert!(std::mem::align_of::<VlToken>() == 4);

#[repr(C)]
pub struct VlInput {
    pub tokens: *const VlToken,
    pub len: usize,
    pub text: *const c_char,
    pub text_len: usize,
}

#[repr(C)]
pub struct VlOutput {
    _opaque: [u8; 0],
}

extern "C" {
    pub fn vl_expand(input: *const VlInput) -> *mut VlOutput;
    #[allow(dead_code)]
    pub fn vl_echo(input: *const VlInput) -> *mut VlOutput;
    pub fn vl_output_tokens(output: *const VlOutput, len: *mut usize) -> *const VlToken;
    pub fn vl_output_text(output: *const VlOutput, len: *mut usize) -> *const c_char;
    pub fn vl_output_free(output: *mut VlOutput);
}

/// The core's result for one call; frees it when dropped.
pub struct Output(*mut VlOutput);

impl Output {
    /// Runs the core over the records and their text arena.
    pub fn expand(tokens: &[VlToken], text: &str) -> Output {
        Self::call(vl_expand, tokens, text)
    }

    /// The records back unchanged through the core's conversions.
    #[allow(dead_code)]
    pub fn echo(tokens: &[VlToken], text: &str) -> Output {
        Self::call(vl_echo, tokens, text)
    }

    fn call(
        entry: unsafe extern "C" fn(*const VlInput) -> *mut VlOutput,
        tokens: &[VlToken],
        text: &str,
    ) -> Output {
        let input = VlInput {
            tokens: tokens.as_ptr(),
            len: tokens.len(),
            text: text.as_ptr().cast(),
            text_len: text.len(),
        };
        // SAFETY: `input` points at live slices for the whole call; the core
        // copies what it keeps and never returns null.
        Output(unsafe { entry(&input) })
    }

    pub fn tokens(&self) -> &[VlToken] {
        let mut len = 0usize;
        // SAFETY: the output owns the array until it is freed in drop.
        unsafe {
            let p = vl_output_tokens(self.0, &mut len);
            if p.is_null() || len == 0 {
                &[]
            } else {
                std::slice::from_raw_parts(p, len)
            }
        }
    }

    pub fn text(&self) -> &[u8] {
        let mut len = 0usize;
        // SAFETY: as for tokens().
        unsafe {
            let p = vl_output_text(self.0, &mut len);
            if p.is_null() || len == 0 {
                &[]
            } else {
                std::slice::from_raw_parts(p.cast::<u8>(), len)
            }
        }
    }
}

impl Drop for Output {
    fn drop(&mut self) {
        // SAFETY: the pointer came from vl_expand and is freed once.
        unsafe { vl_output_free(self.0) }
    }
}

/// Checks the core's output before it is rebuilt: known kinds and
/// delimiters, balanced groups, span ids below `spans`, text inside the
/// arena and UTF-8, punctuation the compiler accepts, and copies that name
/// an input token of the same kind (`input_kind(k)`).
//
// The bridge is built without optimisation in most users' builds (proc
// macros follow the dev profile), so the checks here are plain loops over
// records, without closures or iterator adapters.
pub fn check_output(
    records: &[VlToken],
    text: &[u8],
    spans: usize,
    input_kind: impl Fn(u32) -> Option<u8>,
) -> Result<(), String> {
    let text = Text::new(text);
    let mut open: Vec<u8> = Vec::new();
    let mut i = 0;
    while i < records.len() {
        let r = &records[i];
        let fault = if r.source != NO_INDEX {
            if !matches!(r.kind, KIND_IDENT | KIND_LITERAL | KIND_PUNCT)
                || input_kind(r.source) != Some(r.kind)
            {
                Some("copies an input token of another kind")
            } else {
                None
            }
        } else {
            match r.kind {
                KIND_IDENT | KIND_LITERAL | KIND_STR_VALUE => {
                    if text.get(r).is_none() {
                        Some("text out of range or not UTF-8")
                    } else if r.kind != KIND_STR_VALUE && r.text_len == 0 {
                        Some("empty text")
                    } else {
                        span_fault(r.span, spans)
                    }
                }
                KIND_PUNCT => {
                    if !is_punct_code(r.ch) {
                        Some("not a punctuation character")
                    } else if r.spacing > SPACING_JOINT {
                        Some("bad spacing")
                    } else {
                        span_fault(r.span, spans)
                    }
                }
                KIND_OPEN => {
                    if r.delim > DELIM_NONE {
                        Some("bad delimiter")
                    } else if ((r.group_span >> 1) as usize) >= spans {
                        Some("group span out of range")
                    } else {
                        open.push(r.delim);
                        None
                    }
                }
                KIND_CLOSE => {
                    if open.pop() != Some(r.delim) {
                        Some("unbalanced group")
                    } else {
                        None
                    }
                }
                _ => Some("unknown kind"),
            }
        };
        if let Some(what) = fault {
            return Err(format!("output token {i}: {what}"));
        }
        i += 1;
    }
    if !open.is_empty() {
        return Err("unclosed group in the output".to_owned());
    }
    Ok(())
}

fn span_fault(handle: u32, spans: usize) -> Option<&'static str> {
    if ((handle >> 1) as usize) < spans {
        None
    } else {
        Some("span out of range")
    }
}

/// A punctuation character the compiler accepts, as a code point.
pub fn is_punct_code(c: u32) -> bool {
    matches!(
        c,
        0x21 // !
            | 0x23..=0x25 // # $ %
            | 0x26 // &
            | 0x27 // '
            | 0x2A..=0x2F // * + , - . /
            | 0x3A..=0x40 // : ; < = > ? @
            | 0x5E // ^
            | 0x7C // |
            | 0x7E // ~
    )
}

/// The output's text arena, checked as UTF-8 once when it is valid as a
/// whole; a record's text is then a slice at character boundaries.
pub struct Text<'t> {
    bytes: &'t [u8],
    whole: Option<&'t str>,
}

impl<'t> Text<'t> {
    pub fn new(bytes: &'t [u8]) -> Text<'t> {
        Text {
            bytes,
            whole: std::str::from_utf8(bytes).ok(),
        }
    }

    /// The text of an identifier, literal or string record.
    pub fn get(&self, r: &VlToken) -> Option<&'t str> {
        let begin = r.text_begin as usize;
        let end = begin.checked_add(r.text_len as usize)?;
        match self.whole {
            Some(s) => s.get(begin..end),
            None => std::str::from_utf8(self.bytes.get(begin..end)?).ok(),
        }
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    fn rec(kind: u8) -> VlToken {
        VlToken {
            kind,
            source: NO_INDEX,
            match_: NO_INDEX,
            ..VlToken::default()
        }
    }

    // `a ( + "s" ) b` over the text "as", input tokens: 0 ident, 1 literal.
    fn good() -> Vec<VlToken> {
        let mut v = vec![
            rec(KIND_IDENT),
            rec(KIND_OPEN),
            rec(KIND_PUNCT),
            rec(KIND_STR_VALUE),
            rec(KIND_CLOSE),
            rec(KIND_IDENT),
        ];
        v[0].text_len = 1;
        v[1].group_span = 2 << 1 | 1;
        v[2].ch = '+' as u32;
        v[3].text_begin = 1;
        v[3].text_len = 1;
        v[5].source = 0;
        v
    }

    fn check(records: &[VlToken], text: &[u8]) -> Result<(), String> {
        check_output(records, text, 3, |k| {
            [KIND_IDENT, KIND_LITERAL].get(k as usize).copied()
        })
    }

    #[test]
    fn punct_codes_are_the_compilers_set() {
        for c in (0..0x3000u32).filter_map(char::from_u32) {
            assert_eq!(
                is_punct_code(c as u32),
                "=<>!~+-*/%^&|@.,;:#$?'".contains(c),
                "{c:?}"
            );
        }
    }

    #[test]
    fn text_slices_like_per_record_checks() {
        // Valid as a whole, a record cutting a character in two, and an
        // invalid arena whose records are still valid on their own.
        let mut r = rec(KIND_IDENT);
        for (arena, begin, len, want) in [
            (&b"a\xc3\xa9b"[..], 0, 1, Some("a")),
            (&b"a\xc3\xa9b"[..], 1, 2, Some("\u{e9}")),
            (&b"a\xc3\xa9b"[..], 1, 1, None),
            (&b"a\xc3\xa9b"[..], 3, 2, None),
            (&b"ab\xff"[..], 0, 2, Some("ab")),
            (&b"ab\xff"[..], 1, 2, None),
        ] {
            r.text_begin = begin;
            r.text_len = len;
            assert_eq!(Text::new(arena).get(&r), want, "{arena:?} {begin} {len}");
        }
    }

    #[test]
    fn accepts_well_formed_output() {
        assert_eq!(check(&good(), b"as"), Ok(()));
        assert_eq!(check(&[], b""), Ok(()));
    }

    #[test]
    fn refuses_malformed_output() {
        type Spoil = fn(&mut Vec<VlToken>);
        let cases: &[(&str, Spoil, &str)] = &[
            (
                "unknown kind",
                |v| v[0].kind = 9,
                "output token 0: unknown kind",
            ),
            (
                "text past the end",
                |v| v[3].text_begin = 2,
                "output token 3: text out of range or not UTF-8",
            ),
            (
                "offset overflow",
                |v| v[3].text_begin = u32::MAX,
                "output token 3: text out of range or not UTF-8",
            ),
            (
                "empty identifier",
                |v| v[0].text_len = 0,
                "output token 0: empty text",
            ),
            (
                "letter as punct",
                |v| v[2].ch = 'x' as u32,
                "output token 2: not a punctuation character",
            ),
            (
                "surrogate as punct",
                |v| v[2].ch = 0xD800,
                "output token 2: not a punctuation character",
            ),
            (
                "bad spacing",
                |v| v[2].spacing = 2,
                "output token 2: bad spacing",
            ),
            (
                "bad delimiter",
                |v| v[1].delim = 7,
                "output token 1: bad delimiter",
            ),
            (
                "span id too large",
                |v| v[2].span = 3 << 1,
                "output token 2: span out of range",
            ),
            (
                "group span too large",
                |v| v[1].group_span = 9 << 1,
                "output token 1: group span out of range",
            ),
            (
                "close mismatched",
                |v| v[4].delim = DELIM_BRACE,
                "output token 4: unbalanced group",
            ),
            (
                "close without open",
                |v| {
                    v[1].kind = KIND_PUNCT;
                    v[1].ch = '#' as u32;
                },
                "output token 4: unbalanced group",
            ),
            (
                "stray close",
                |v| v.insert(0, rec(KIND_CLOSE)),
                "output token 0: unbalanced group",
            ),
            (
                "unclosed",
                |v| {
                    v.remove(4);
                },
                "unclosed group in the output",
            ),
            (
                "copy of another kind",
                |v| v[5].source = 1,
                "output token 5: copies an input token of another kind",
            ),
            (
                "copy out of range",
                |v| v[5].source = 2,
                "output token 5: copies an input token of another kind",
            ),
            (
                "copy of a string",
                |v| v[3].source = 1,
                "output token 3: copies an input token of another kind",
            ),
        ];
        for (name, spoil, want) in cases {
            let mut v = good();
            spoil(&mut v);
            assert_eq!(check(&v, b"as"), Err(want.to_string()), "{name}");
        }
        assert!(check(&good(), b"a\xff").is_err(), "invalid UTF-8");
    }
}
