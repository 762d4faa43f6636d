// Expressions. Placeholder capture until the full expression grammar lands:
// an expression is kept as its tokens.
#pragma once

#include <variant>

#include "syntax/ty.h"

namespace vl {

struct ExprVerbatim {
  TokenStream tokens;
  VL_NODE(ExprVerbatim, tokens)
};

struct Expr {
  using Kind = std::variant<ExprVerbatim>;
  Kind kind;

  Expr() = default;
  template <class K>
    requires std::is_constructible_v<Kind, K&&> && (!std::is_same_v<std::decay_t<K>, Expr>)
  explicit Expr(K&& k) : kind(std::forward<K>(k)) {}
  VL_NODE(Expr, kind)
};

}  // namespace vl
