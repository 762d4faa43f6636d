// Blocks and the statements inside them: `let`, items, expressions,
// macros and empty statements.
#pragma once

#include <optional>
#include <vector>
#include "util/variant.h"

#include "syntax/pat.h"

namespace vl {

// `else { ... }` after a `let` initialiser.
struct LocalElse {
  Span else_token;
  Box<Expr> diverge;
  VL_NODE(LocalElse, else_token, diverge)
};

// `= expr` with an optional `else` block.
struct LocalInit {
  Span eq_token;
  Box<Expr> expr;
  std::optional<LocalElse> diverge;
  VL_NODE(LocalInit, eq_token, expr, diverge)
};

// `let pat: Type = expr else { ... };` (the type sits in a PatType).
struct Local {
  std::vector<Attribute> attrs;
  Span let_token;
  Pat pat;
  std::optional<LocalInit> init;
  Span semi_token;
  VL_NODE(Local, attrs, let_token, pat, init, semi_token)
};

// An item inside a block, from its visibility or first keyword to its
// closing brace group or `;`, kept as its tokens.
struct StmtItem {
  std::vector<Attribute> attrs;
  TokenStream tokens;
  VL_NODE(StmtItem, attrs, tokens)
};

// An expression statement, with its `;` when written.
struct StmtExpr {
  Box<Expr> expr;
  std::optional<Span> semi_token;
  VL_NODE(StmtExpr, expr, semi_token)
};

// `m! { ... }`, `m!(...);`
struct StmtMacro {
  std::vector<Attribute> attrs;
  Macro mac;
  std::optional<Span> semi_token;
  VL_NODE(StmtMacro, attrs, mac, semi_token)
};

// A lone `;`.
struct StmtEmpty {
  Span semi_token;
  VL_NODE(StmtEmpty, semi_token)
};

struct Stmt {
  using Kind = OneOf<Local, StmtItem, StmtExpr, StmtMacro, StmtEmpty>;
  Kind kind;
  VL_KIND_CONSTRUCTORS(Stmt)
  VL_KIND_NODE(Stmt)
};

// `{ #![inner] stmts }`
struct Block {
  GroupSpans brace;
  std::vector<Attribute> inner_attrs;
  std::vector<Stmt> stmts;
  VL_NODE(Block, brace, inner_attrs, stmts)
};

// A brace group holding inner attributes and statements.
auto parse_block(ParseStream& in) -> Parsed<Block>;
// The statements of a block's contents, up to the end of `in`.
auto parse_block_stmts(ParseStream& in) -> Parsed<std::vector<Stmt>>;

void to_tokens(const Stmt& node, TokenStream& out);
void to_tokens(const Block& node, TokenStream& out);

}  // namespace vl
