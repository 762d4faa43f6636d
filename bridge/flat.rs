// The compiler's tokens as flat records for the core, and back.

use std::fmt::Write;

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

use crate::abi::{self, VlToken};

/// The input as flat records, with the span table (id 0 is the call site)
/// and the original tokens that output records may copy.
pub struct Flat {
    pub records: Vec<VlToken>,
    pub text: String,
    spans: Vec<Span>,
    originals: Vec<Option<TokenTree>>,
}

struct OpenFrame {
    iter: proc_macro::token_stream::IntoIter,
    delim: u8,
    close_span: u32,
    group_span: u32,
}

// Span ids must fit in 31 bits, text offsets in 32.
const MAX_SPANS: usize = (u32::MAX >> 1) as usize;

impl Flat {
    // Runs for every input token, unoptimised in most builds: records are
    // written whole, and identifier and literal text is formatted straight
    // into the arena instead of through a String of its own.
    pub fn new(input: TokenStream) -> Result<Flat, String> {
        let mut flat = Flat {
            records: Vec::new(),
            text: String::new(),
            spans: vec![Span::call_site()],
            originals: Vec::new(),
        };
        let mut stack = vec![OpenFrame {
            iter: input.into_iter(),
            delim: abi::DELIM_NONE,
            close_span: 0,
            group_span: 0,
        }];
        while let Some(frame) = stack.last_mut() {
            let Some(tree) = frame.iter.next() else {
                let frame = stack.pop().expect("frame");
                if !stack.is_empty() {
                    let mut r = RECORD;
                    r.kind = abi::KIND_CLOSE;
                    r.delim = frame.delim;
                    r.span = frame.close_span;
                    r.group_span = frame.group_span;
                    flat.records.push(r);
                    flat.originals.push(None);
                }
                continue;
            };
            let mut r = RECORD;
            r.span = (flat.spans.len() as u32).wrapping_shl(1);
            match &tree {
                TokenTree::Group(g) => {
                    r.kind = abi::KIND_OPEN;
                    r.delim = match g.delimiter() {
                        Delimiter::Parenthesis => abi::DELIM_PAREN,
                        Delimiter::Bracket => abi::DELIM_BRACKET,
                        Delimiter::Brace => abi::DELIM_BRACE,
                        Delimiter::None => abi::DELIM_NONE,
                    };
                    // Open, close and whole group: three ids in a row.
                    r.group_span = r.span + 4;
                    flat.spans.push(g.span_open());
                    flat.spans.push(g.span_close());
                    flat.spans.push(g.span());
                    flat.records.push(r);
                    flat.originals.push(None);
                    stack.push(OpenFrame {
                        iter: g.stream().into_iter(),
                        delim: r.delim,
                        close_span: r.span + 2,
                        group_span: r.group_span,
                    });
                    continue;
                }
                TokenTree::Ident(i) => {
                    r.kind = abi::KIND_IDENT;
                    flat.spans.push(i.span());
                    r.text_begin = flat.text.len() as u32;
                    let _ = write!(flat.text, "{i}");
                    r.text_len = (flat.text.len() as u32).wrapping_sub(r.text_begin);
                }
                TokenTree::Punct(p) => {
                    r.kind = abi::KIND_PUNCT;
                    flat.spans.push(p.span());
                    if p.spacing() == Spacing::Joint {
                        r.spacing = abi::SPACING_JOINT;
                    }
                    r.ch = p.as_char() as u32;
                }
                TokenTree::Literal(l) => {
                    r.kind = abi::KIND_LITERAL;
                    flat.spans.push(l.span());
                    r.text_begin = flat.text.len() as u32;
                    let _ = write!(flat.text, "{l}");
                    r.text_len = (flat.text.len() as u32).wrapping_sub(r.text_begin);
                }
            }
            flat.records.push(r);
            flat.originals.push(Some(tree));
        }
        if flat.spans.len() > MAX_SPANS
            || flat.text.len() > u32::MAX as usize
            || flat.records.len() >= u32::MAX as usize
        {
            return Err("the item is too large for the derive".to_owned());
        }
        Ok(flat)
    }

    // A span handle: (id << 1) | flag; the flag asks for call-site resolution
    // located at the span. Ids are checked against the table beforehand.
    // spans[0] is the call site.
    fn resolve(&self, handle: u32) -> Span {
        let id = (handle >> 1) as usize;
        if id == 0 || id >= self.spans.len() {
            self.spans[0]
        } else if handle & 1 == 1 {
            self.spans[0].located_at(self.spans[id])
        } else {
            self.spans[id]
        }
    }

    // Rebuilds the compiler's tokens from output records. Text out of range,
    // unbalanced groups and bad copies are refused here, unknown span ids
    // become the call site; an identifier or punctuation character that the
    // compiler refuses (a core fault) panics in its constructor, which
    // `vl_derive` catches and reports. This runs for every output token,
    // unoptimised in most builds: one plain loop, with no checking pass of
    // its own, since the compiler's constructors check again anyway.
    pub fn rebuild(&self, records: &[VlToken], text: &[u8]) -> Result<TokenStream, String> {
        let Ok(text) = std::str::from_utf8(text) else {
            return Err("the output text is not UTF-8".to_owned());
        };
        // The trees of every open group, innermost last, in one vector
        // sized once; each open group keeps where its trees begin.
        let mut trees: Vec<TokenTree> = Vec::with_capacity(records.len());
        let mut outer: Vec<(usize, Delimiter, Span)> = Vec::new();
        let mut i = 0;
        while i < records.len() {
            let r = &records[i];
            i += 1;
            let tree = if r.source != abi::NO_INDEX {
                match self.originals.get(r.source as usize) {
                    Some(Some(t)) => t.clone(),
                    _ => return Err(format!("output token {}: bad copy", i - 1)),
                }
            } else {
                let span = self.resolve(r.span);
                match r.kind {
                    abi::KIND_PUNCT => {
                        let spacing = if r.spacing == abi::SPACING_JOINT {
                            Spacing::Joint
                        } else {
                            Spacing::Alone
                        };
                        let mut p = Punct::new(r.ch as u8 as char, spacing);
                        p.set_span(span);
                        TokenTree::Punct(p)
                    }
                    abi::KIND_OPEN => {
                        let group_span = self.resolve(r.group_span);
                        outer.push((trees.len(), delimiter(r.delim), group_span));
                        continue;
                    }
                    abi::KIND_CLOSE => {
                        let Some((begin, delim, group_span)) = outer.pop() else {
                            return Err(format!("output token {}: unbalanced group", i - 1));
                        };
                        let inner: TokenStream = trees.drain(begin..).collect();
                        let mut g = Group::new(delim, inner);
                        g.set_span(group_span);
                        TokenTree::Group(g)
                    }
                    kind => {
                        let begin = r.text_begin as usize;
                        let Some(text) = text.get(begin..begin + r.text_len as usize) else {
                            return Err(format!("output token {}: bad text", i - 1));
                        };
                        match kind {
                            abi::KIND_IDENT => TokenTree::Ident(make_ident(text, span)),
                            abi::KIND_STR_VALUE => {
                                let mut lit = Literal::string(text);
                                lit.set_span(span);
                                TokenTree::Literal(lit)
                            }
                            _ => {
                                let Ok(mut lit) = text.parse::<Literal>() else {
                                    return Err(format!(
                                        "output token {}: `{text}` is not a literal",
                                        i - 1
                                    ));
                                };
                                lit.set_span(span);
                                TokenTree::Literal(lit)
                            }
                        }
                    }
                }
            };
            trees.push(tree);
        }
        if !outer.is_empty() {
            return Err("unclosed group in the output".to_owned());
        }
        Ok(trees.into_iter().collect())
    }
}

// A record with no text, copy or match.
const RECORD: VlToken = VlToken {
    kind: 0,
    spacing: abi::SPACING_ALONE,
    delim: 0,
    reserved: 0,
    ch: 0,
    span: 0,
    group_span: 0,
    text_begin: 0,
    text_len: 0,
    source: abi::NO_INDEX,
    match_: abi::NO_INDEX,
};

fn delimiter(d: u8) -> Delimiter {
    match d {
        abi::DELIM_PAREN => Delimiter::Parenthesis,
        abi::DELIM_BRACKET => Delimiter::Bracket,
        abi::DELIM_BRACE => Delimiter::Brace,
        _ => Delimiter::None,
    }
}

// An identifier, raw for `r#` text.
fn make_ident(text: &str, span: Span) -> Ident {
    let bytes = text.as_bytes();
    if bytes.len() > 2 && bytes[0] == b'r' && bytes[1] == b'#' {
        Ident::new_raw(&text[2..], span)
    } else {
        Ident::new(text, span)
    }
}
