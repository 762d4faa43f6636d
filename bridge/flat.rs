// The compiler's tokens as flat records for the core, and back.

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
                    flat.push(
                        VlToken {
                            kind: abi::KIND_CLOSE,
                            delim: frame.delim,
                            span: frame.close_span,
                            group_span: frame.group_span,
                            ..record()
                        },
                        None,
                    );
                }
                continue;
            };
            match &tree {
                TokenTree::Group(g) => {
                    let delim = match g.delimiter() {
                        Delimiter::Parenthesis => abi::DELIM_PAREN,
                        Delimiter::Bracket => abi::DELIM_BRACKET,
                        Delimiter::Brace => abi::DELIM_BRACE,
                        Delimiter::None => abi::DELIM_NONE,
                    };
                    let open = flat.span(g.span_open());
                    let close_span = flat.span(g.span_close());
                    let group_span = flat.span(g.span());
                    flat.push(
                        VlToken {
                            kind: abi::KIND_OPEN,
                            delim,
                            span: open,
                            group_span,
                            ..record()
                        },
                        None,
                    );
                    stack.push(OpenFrame {
                        iter: g.stream().into_iter(),
                        delim,
                        close_span,
                        group_span,
                    });
                }
                TokenTree::Ident(i) => {
                    let (span, text) = (i.span(), i.to_string());
                    flat.push_text(abi::KIND_IDENT, span, &text, tree);
                }
                TokenTree::Punct(p) => {
                    let span = flat.span(p.span());
                    let spacing = if p.spacing() == Spacing::Joint {
                        abi::SPACING_JOINT
                    } else {
                        abi::SPACING_ALONE
                    };
                    flat.push(
                        VlToken {
                            kind: abi::KIND_PUNCT,
                            spacing,
                            ch: p.as_char() as u32,
                            span,
                            ..record()
                        },
                        Some(tree),
                    );
                }
                TokenTree::Literal(l) => {
                    let (span, text) = (l.span(), l.to_string());
                    flat.push_text(abi::KIND_LITERAL, span, &text, tree);
                }
            }
        }
        if flat.spans.len() > MAX_SPANS
            || flat.text.len() > u32::MAX as usize
            || flat.records.len() >= u32::MAX as usize
        {
            return Err("the item is too large for the derive".to_owned());
        }
        Ok(flat)
    }

    fn span(&mut self, span: Span) -> u32 {
        let id = self.spans.len() as u32;
        self.spans.push(span);
        id.wrapping_shl(1)
    }

    fn add_text(&mut self, s: &str) -> (u32, u32) {
        let begin = self.text.len() as u32;
        self.text.push_str(s);
        (begin, s.len() as u32)
    }

    // An identifier or literal record with its text.
    fn push_text(&mut self, kind: u8, span: Span, text: &str, original: TokenTree) {
        let span = self.span(span);
        let (text_begin, text_len) = self.add_text(text);
        self.push(
            VlToken {
                kind,
                span,
                text_begin,
                text_len,
                ..record()
            },
            Some(original),
        );
    }

    fn push(&mut self, token: VlToken, original: Option<TokenTree>) {
        self.records.push(token);
        self.originals.push(original);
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

    // Rebuilds the compiler's tokens from checked output records.
    pub fn rebuild(&self, records: &[VlToken], text: &[u8]) -> Result<TokenStream, String> {
        let input_kind =
            |k: u32| match (self.records.get(k as usize), self.originals.get(k as usize)) {
                (Some(r), Some(Some(_))) => Some(r.kind),
                _ => None,
            };
        abi::check_output(records, text, self.spans.len(), input_kind)?;
        let text = abi::Text::new(text);
        struct Frame {
            trees: Vec<TokenTree>,
            delim: Delimiter,
            span: Span,
        }
        let mut stack = vec![Frame {
            trees: Vec::new(),
            delim: Delimiter::None,
            span: Span::call_site(),
        }];
        let mut next = 0;
        while next < records.len() {
            let i = next;
            next += 1;
            let r = &records[i];
            let tree = if r.source != abi::NO_INDEX {
                match self.originals.get(r.source as usize) {
                    Some(Some(t)) => t.clone(),
                    _ => return Err(format!("output token {i}: bad copy")),
                }
            } else {
                let text = text.get(r).unwrap_or("");
                match r.kind {
                    abi::KIND_IDENT => match make_ident(text, self.resolve(r.span)) {
                        Some(ident) => TokenTree::Ident(ident),
                        None => {
                            return Err(format!("output token {i}: `{text}` is not an identifier"))
                        }
                    },
                    abi::KIND_PUNCT => {
                        let spacing = if r.spacing == abi::SPACING_JOINT {
                            Spacing::Joint
                        } else {
                            Spacing::Alone
                        };
                        // Checked to be an ASCII punctuation character.
                        let mut p = Punct::new(r.ch as u8 as char, spacing);
                        p.set_span(self.resolve(r.span));
                        TokenTree::Punct(p)
                    }
                    abi::KIND_LITERAL => {
                        let Ok(mut lit) = text.parse::<Literal>() else {
                            return Err(format!("output token {i}: `{text}` is not a literal"));
                        };
                        lit.set_span(self.resolve(r.span));
                        TokenTree::Literal(lit)
                    }
                    abi::KIND_STR_VALUE => {
                        let mut lit = Literal::string(text);
                        lit.set_span(self.resolve(r.span));
                        TokenTree::Literal(lit)
                    }
                    abi::KIND_OPEN => {
                        stack.push(Frame {
                            trees: Vec::new(),
                            delim: delimiter(r.delim),
                            span: self.resolve(r.group_span),
                        });
                        continue;
                    }
                    _ => {
                        // A close: checked to match the innermost open.
                        let Some(frame) = stack.pop().filter(|_| !stack.is_empty()) else {
                            return Err(format!("output token {i}: unbalanced group"));
                        };
                        let mut g = Group::new(frame.delim, frame.trees.into_iter().collect());
                        g.set_span(frame.span);
                        TokenTree::Group(g)
                    }
                }
            };
            match stack.last_mut() {
                Some(frame) => frame.trees.push(tree),
                None => return Err(format!("output token {i}: unbalanced group")),
            }
        }
        match (stack.pop(), stack.is_empty()) {
            (Some(root), true) => Ok(root.trees.into_iter().collect()),
            _ => Err("unclosed group in the output".to_owned()),
        }
    }
}

fn record() -> VlToken {
    VlToken {
        source: abi::NO_INDEX,
        match_: abi::NO_INDEX,
        ..VlToken::default()
    }
}

fn delimiter(d: u8) -> Delimiter {
    match d {
        abi::DELIM_PAREN => Delimiter::Parenthesis,
        abi::DELIM_BRACKET => Delimiter::Bracket,
        abi::DELIM_BRACE => Delimiter::Brace,
        _ => Delimiter::None,
    }
}

// An identifier, raw for `r#` text; None where the compiler would refuse it
// (Ident::new panics on those).
fn make_ident(text: &str, span: Span) -> Option<Ident> {
    let (raw, name) = match text.strip_prefix("r#") {
        Some(name) => (true, name),
        None => (false, text),
    };
    let bytes = name.as_bytes();
    if bytes.is_ascii() {
        // A plain loop: this runs for every new identifier, unoptimised in
        // most builds.
        if bytes.is_empty() || IDENT_BYTE[bytes[0] as usize] != IDENT_START {
            return None;
        }
        let mut k = 1;
        while k < bytes.len() {
            if IDENT_BYTE[bytes[k] as usize] == 0 {
                return None;
            }
            k += 1;
        }
        if raw && matches!(name, "_" | "crate" | "self" | "super" | "Self") {
            return None;
        }
        return Some(if raw {
            Ident::new_raw(name, span)
        } else {
            Ident::new(name, span)
        });
    }
    // Non-ASCII: let the compiler's lexer decide.
    let mut trees = text.parse::<TokenStream>().ok()?.into_iter();
    match (trees.next(), trees.next()) {
        (Some(TokenTree::Ident(mut ident)), None) if ident.to_string() == text => {
            ident.set_span(span);
            Some(ident)
        }
        _ => None,
    }
}

// ASCII identifier bytes: IDENT_START for `_` and letters, IDENT_CONTINUE
// for digits.
const IDENT_START: u8 = 2;
const IDENT_CONTINUE: u8 = 1;
static IDENT_BYTE: [u8; 256] = {
    let mut t = [0u8; 256];
    let mut c = 0;
    while c < 256 {
        let b = c as u8;
        t[c] = if b == b'_' || b.is_ascii_alphabetic() {
            IDENT_START
        } else if b.is_ascii_digit() {
            IDENT_CONTINUE
        } else {
            0
        };
        c += 1;
    }
    t
};
