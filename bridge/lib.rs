//! `#[derive(VorLin)]`: generates `vorlin::VorLin` implementations, the trait
//! of the `vorlin` crate for building a value from a borrowed source.
//!
//! The derive's logic lives in a C++ core compiled by the build script; this
//! crate only converts token streams to flat records and back.

use std::panic::{catch_unwind, AssertUnwindSafe};

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

mod abi;

use abi::VlToken;

/// Derives `vorlin::VorLin` for a struct or an enum.
///
/// Helper attributes: `#[vorlin(clone)]` on a field, `#[vorlin(may_borrow)]`
/// on a type parameter, `#[vorlin(may_borrow(A, B))]` on the item.
#[proc_macro_derive(VorLin, attributes(vorlin))]
pub fn vl_derive(input: TokenStream) -> TokenStream {
    // Conversion faults are reported as values; the guard only keeps an
    // unforeseen panic from reaching the compiler.
    match catch_unwind(AssertUnwindSafe(|| expand(input))) {
        Ok(Ok(tokens)) => tokens,
        Ok(Err(message)) => compile_error(&format!("vorlin-derive: internal error: {message}")),
        Err(_) => compile_error("vorlin-derive: internal error: the token conversion panicked"),
    }
}

fn expand(input: TokenStream) -> Result<TokenStream, String> {
    let flat = Flat::new(input)?;
    let output = abi::Output::expand(&flat.records, &flat.text);
    flat.rebuild(output.tokens(), output.text())
}

/// The input as flat records, with the span table (id 0 is the call site)
/// and the original tokens that output records may copy.
struct Flat {
    records: Vec<VlToken>,
    text: String,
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
    fn new(input: TokenStream) -> Result<Flat, String> {
        let mut flat = Flat { records: Vec::new(), text: String::new(), spans: vec![Span::call_site()], originals: Vec::new() };
        let mut stack = vec![OpenFrame { iter: input.into_iter(), delim: abi::DELIM_NONE, close_span: 0, group_span: 0 }];
        loop {
            let Some(frame) = stack.last_mut() else { break };
            let Some(tree) = frame.iter.next() else {
                let frame = stack.pop().expect("frame");
                if !stack.is_empty() {
                    flat.push(VlToken { kind: abi::KIND_CLOSE, delim: frame.delim, span: frame.close_span, group_span: frame.group_span, ..record() }, None);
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
                    flat.push(VlToken { kind: abi::KIND_OPEN, delim, span: open, group_span, ..record() }, None);
                    stack.push(OpenFrame { iter: g.stream().into_iter(), delim, close_span, group_span });
                }
                TokenTree::Ident(i) => {
                    let span = flat.span(i.span());
                    let (text_begin, text_len) = flat.add_text(&i.to_string());
                    flat.push(VlToken { kind: abi::KIND_IDENT, span, text_begin, text_len, ..record() }, Some(tree));
                }
                TokenTree::Punct(p) => {
                    let span = flat.span(p.span());
                    let spacing = if p.spacing() == Spacing::Joint { abi::SPACING_JOINT } else { abi::SPACING_ALONE };
                    flat.push(VlToken { kind: abi::KIND_PUNCT, spacing, ch: p.as_char() as u32, span, ..record() }, Some(tree));
                }
                TokenTree::Literal(l) => {
                    let span = flat.span(l.span());
                    let (text_begin, text_len) = flat.add_text(&l.to_string());
                    flat.push(VlToken { kind: abi::KIND_LITERAL, span, text_begin, text_len, ..record() }, Some(tree));
                }
            }
        }
        if flat.spans.len() > MAX_SPANS || flat.text.len() > u32::MAX as usize || flat.records.len() >= u32::MAX as usize {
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

    fn push(&mut self, token: VlToken, original: Option<TokenTree>) {
        self.records.push(token);
        self.originals.push(original);
    }

    // A span handle: (id << 1) | flag; the flag asks for call-site resolution
    // located at the span.
    fn resolve(&self, handle: u32) -> Result<Span, String> {
        let id = (handle >> 1) as usize;
        match self.spans.get(id) {
            None => Err(format!("span handle {handle} out of range")),
            Some(_) if id == 0 => Ok(Span::call_site()),
            Some(s) if handle & 1 == 1 => Ok(Span::call_site().located_at(*s)),
            Some(s) => Ok(*s),
        }
    }

    fn rebuild(&self, records: &[VlToken], text: &[u8]) -> Result<TokenStream, String> {
        struct Frame {
            trees: Vec<TokenTree>,
            delim: u8,
            span: Span,
        }
        let mut stack = vec![Frame { trees: Vec::new(), delim: abi::DELIM_NONE, span: Span::call_site() }];
        for (i, r) in records.iter().enumerate() {
            let bad = |what: &str| Err(format!("output token {i}: {what}"));
            let tree = if r.source != abi::NO_INDEX {
                let original = self.originals.get(r.source as usize).and_then(Option::as_ref);
                match (r.kind, original) {
                    (abi::KIND_IDENT, Some(t @ TokenTree::Ident(_)))
                    | (abi::KIND_LITERAL, Some(t @ TokenTree::Literal(_)))
                    | (abi::KIND_PUNCT, Some(t @ TokenTree::Punct(_))) => t.clone(),
                    _ => return bad("copies an input token of another kind"),
                }
            } else {
                match r.kind {
                    abi::KIND_IDENT => {
                        let Some(s) = text_of(text, r) else { return bad("identifier text out of range") };
                        match make_ident(s, self.resolve(r.span)?) {
                            Some(ident) => TokenTree::Ident(ident),
                            None => return bad(&format!("`{s}` is not an identifier")),
                        }
                    }
                    abi::KIND_PUNCT => {
                        let ch = char::from_u32(r.ch).filter(|c| "=<>!~+-*/%^&|@.,;:#$?'".contains(*c));
                        let spacing = match r.spacing {
                            abi::SPACING_ALONE => Spacing::Alone,
                            abi::SPACING_JOINT => Spacing::Joint,
                            _ => return bad("bad spacing"),
                        };
                        let Some(ch) = ch else { return bad("not a punctuation character") };
                        let mut p = Punct::new(ch, spacing);
                        p.set_span(self.resolve(r.span)?);
                        TokenTree::Punct(p)
                    }
                    abi::KIND_LITERAL => {
                        let Some(s) = text_of(text, r) else { return bad("literal text out of range") };
                        let Ok(mut lit) = s.parse::<Literal>() else { return bad(&format!("`{s}` is not a literal")) };
                        lit.set_span(self.resolve(r.span)?);
                        TokenTree::Literal(lit)
                    }
                    abi::KIND_STR_VALUE => {
                        let Some(s) = text_of(text, r) else { return bad("string text out of range") };
                        let mut lit = Literal::string(s);
                        lit.set_span(self.resolve(r.span)?);
                        TokenTree::Literal(lit)
                    }
                    abi::KIND_OPEN => {
                        if delimiter(r.delim).is_none() {
                            return bad("bad delimiter");
                        }
                        stack.push(Frame { trees: Vec::new(), delim: r.delim, span: self.resolve(r.group_span)? });
                        continue;
                    }
                    abi::KIND_CLOSE => {
                        if stack.len() < 2 || stack.last().map(|f| f.delim) != Some(r.delim) {
                            return bad("unbalanced group");
                        }
                        let frame = stack.pop().expect("frame");
                        let delim = delimiter(frame.delim).expect("checked at open");
                        let mut g = Group::new(delim, frame.trees.into_iter().collect());
                        g.set_span(frame.span);
                        TokenTree::Group(g)
                    }
                    _ => return bad("unknown kind"),
                }
            };
            stack.last_mut().expect("root frame").trees.push(tree);
        }
        if stack.len() != 1 {
            return Err("unclosed group in the output".to_owned());
        }
        Ok(stack.pop().expect("root frame").trees.into_iter().collect())
    }
}

fn record() -> VlToken {
    VlToken { source: abi::NO_INDEX, match_: abi::NO_INDEX, ..VlToken::default() }
}

fn text_of<'t>(text: &'t [u8], r: &VlToken) -> Option<&'t str> {
    let begin = r.text_begin as usize;
    let bytes = text.get(begin..begin.checked_add(r.text_len as usize)?)?;
    std::str::from_utf8(bytes).ok()
}

fn delimiter(d: u8) -> Option<Delimiter> {
    match d {
        abi::DELIM_PAREN => Some(Delimiter::Parenthesis),
        abi::DELIM_BRACKET => Some(Delimiter::Bracket),
        abi::DELIM_BRACE => Some(Delimiter::Brace),
        abi::DELIM_NONE => Some(Delimiter::None),
        _ => None,
    }
}

// An identifier, raw for `r#` text; None where the compiler would refuse it
// (Ident::new panics on those).
fn make_ident(text: &str, span: Span) -> Option<Ident> {
    let (raw, name) = match text.strip_prefix("r#") {
        Some(name) => (true, name),
        None => (false, text),
    };
    if name.is_ascii() {
        let mut chars = name.chars();
        let first_ok = chars.next().map_or(false, |c| c == '_' || c.is_ascii_alphabetic());
        if !first_ok || !chars.all(|c| c == '_' || c.is_ascii_alphanumeric()) {
            return None;
        }
        if raw && matches!(name, "_" | "crate" | "self" | "super" | "Self") {
            return None;
        }
        return Some(if raw { Ident::new_raw(name, span) } else { Ident::new(name, span) });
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

/// `::core::compile_error!{"message"}` at the call site.
fn compile_error(message: &str) -> TokenStream {
    let span = Span::call_site();
    let punct = |c, spacing| {
        let mut p = Punct::new(c, spacing);
        p.set_span(span);
        TokenTree::Punct(p)
    };
    let mut lit = Literal::string(message);
    lit.set_span(span);
    let mut body = Group::new(Delimiter::Brace, TokenTree::Literal(lit).into());
    body.set_span(span);
    [
        punct(':', Spacing::Joint),
        punct(':', Spacing::Alone),
        TokenTree::Ident(Ident::new("core", span)),
        punct(':', Spacing::Joint),
        punct(':', Spacing::Alone),
        TokenTree::Ident(Ident::new("compile_error", span)),
        punct('!', Spacing::Alone),
        TokenTree::Group(body),
    ]
    .into_iter()
    .collect()
}
