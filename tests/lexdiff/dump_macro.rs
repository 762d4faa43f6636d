// A function-like macro that writes the tokens it receives, one per line,
// to the file named by DUMP_OUT, in the format of `vorlin-expand --tokens`.
extern crate proc_macro;
use proc_macro::{Delimiter, Spacing, Span, TokenStream, TokenTree};

fn loc(s: Span) -> String {
    format!("{}:{}..{}:{}", s.start().line(), s.start().column(), s.end().line(), s.end().column())
}

fn dump(ts: TokenStream, out: &mut String) {
    for tt in ts {
        match tt {
            TokenTree::Group(g) => {
                let (o, c) = match g.delimiter() {
                    Delimiter::Parenthesis => ('(', ')'),
                    Delimiter::Bracket => ('[', ']'),
                    Delimiter::Brace => ('{', '}'),
                    Delimiter::None => ('?', '?'),
                };
                out.push_str(&format!("Open {} {} {} {}\n", o, loc(g.span_open()), loc(g.span_close()), loc(g.span())));
                dump(g.stream(), out);
                out.push_str(&format!("Close {}\n", c));
            }
            TokenTree::Ident(i) => out.push_str(&format!("Ident {} {}\n", i, loc(i.span()))),
            TokenTree::Punct(p) => {
                let spacing = if p.spacing() == Spacing::Joint { "Joint" } else { "Alone" };
                out.push_str(&format!("Punct {} {} {}\n", p.as_char(), spacing, loc(p.span())))
            }
            TokenTree::Literal(l) => {
                out.push_str(&format!("Literal {} {}\n", l.to_string().replace('\n', "\\n"), loc(l.span())))
            }
        }
    }
}

#[proc_macro]
pub fn dump_tokens(input: TokenStream) -> TokenStream {
    let mut out = String::new();
    dump(input, &mut out);
    std::fs::write(std::env::var("DUMP_OUT").expect("DUMP_OUT"), out).expect("write dump");
    TokenStream::new()
}
