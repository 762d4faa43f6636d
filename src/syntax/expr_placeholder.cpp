#include "parse/parse_stream.h"
#include "syntax/expr.h"

namespace vl {

// Takes token trees up to a top-level `,` or `;` or the end.
auto parse_expr(ParseStream& in) -> Parsed<Expr> {
  ExprVerbatim v;
  if (in.is_empty()) {
    return in.error("expected an expression");
  }
  while (!in.is_empty() && !in.peek(Punct{","}) && !in.peek(Punct{";"})) {
    in.take_tree(v.tokens);
  }
  return Expr(std::move(v));
}

// A literal, `-` literal, a block or a path segment.
auto parse_const_argument(ParseStream& in) -> Parsed<Expr> {
  ExprVerbatim v;
  if (in.peek(Punct{"-"})) {
    in.take_tree(v.tokens);
  }
  if (!in.take_tree(v.tokens)) {
    return in.error("expected an expression");
  }
  return Expr(std::move(v));
}

void to_tokens(const Expr& expr, TokenStream& out) {
  out.append(std::get<ExprVerbatim>(expr.kind).tokens);
}

}  // namespace vl
