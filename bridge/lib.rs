// The derive's logic lives in a C++ core compiled by the build script; this
// crate only converts token streams to flat records and back.
#![doc = include_str!("doc.md")]

use std::panic::{catch_unwind, AssertUnwindSafe};

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

mod abi;
mod flat;

use flat::Flat;

/// Derives `vorlin::VorLin` for a struct or an enum.
///
/// Helper attributes: `#[vorlin(clone)]` on a field, `#[vorlin(may_borrow)]`
/// on a type parameter, `#[vorlin(may_borrow(A, B))]` on the item. What is
/// generated, and what is refused, is described in the [crate docs](crate).
#[proc_macro_derive(VorLin, attributes(vorlin))]
pub fn vl_derive(input: TokenStream) -> TokenStream {
    // Conversion faults are reported as values; the guard only keeps an
    // unforeseen panic from reaching the compiler.
    match catch_unwind(AssertUnwindSafe(|| expand(input))) {
        Ok(Ok(tokens)) => tokens,
        Ok(Err(message)) => compile_error(&format!("vorlin-derive: internal error: {message}")),
        Err(payload) => {
            let why = payload
                .downcast_ref::<&str>()
                .map(|s| (*s).to_owned())
                .or_else(|| payload.downcast_ref::<String>().cloned())
                .unwrap_or_default();
            compile_error(&format!(
                "vorlin-derive: internal error: the token conversion panicked: {why}"
            ))
        }
    }
}

fn expand(input: TokenStream) -> Result<TokenStream, String> {
    let flat = Flat::new(input)?;
    let output = abi::Output::expand(&flat.records, &flat.text);
    flat.rebuild(output.tokens(), output.text())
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
