// What the expression, pattern, statement and local-item parsers share:
// operator payloads, the nesting guard, and the forms each file parses for
// the others.
#pragma once

#include <cstdint>

#include "tree/grammar.h"
#include "tree/grammar_detail.h"

namespace vl {

// The operator of an ExprBinary, in its `data`.
enum class BinaryOp : uint8_t {
  Add,
  Sub,
  Mul,
  Div,
  Rem,
  And,
  Or,
  BitXor,
  BitAnd,
  BitOr,
  Shl,
  Shr,
  Eq,
  Lt,
  Le,
  Ne,
  Ge,
  Gt,
  AddAssign,
  SubAssign,
  MulAssign,
  DivAssign,
  RemAssign,
  BitXorAssign,
  BitAndAssign,
  BitOrAssign,
  ShlAssign,
  ShrAssign,
};

// The operator of an ExprUnary, in its `data`.
enum class UnaryOp : uint8_t { Deref, Not, Neg };

// ExprRange and PatRange `data`: the limits in the low bits, and which
// bounds are written.
inline constexpr uint32_t kRangeHalfOpen = 0;  // `..`
inline constexpr uint32_t kRangeClosed = 1;    // `..=`
inline constexpr uint32_t kRangeObsolete = 2;  // `...` (patterns)
inline constexpr uint32_t kRangeLimitsMask = 3;
inline constexpr uint32_t kRangeStart = 1U << 2;
inline constexpr uint32_t kRangeEnd = 1U << 3;

// Member `data`: a whole token, or one half of a float literal `0.1` read
// as two indices.
inline constexpr uint32_t kMemberWhole = 0;
inline constexpr uint32_t kMemberFloatHead = 1;
inline constexpr uint32_t kMemberFloatTail = 2;

// One level of expression, statement or pattern nesting, held for the
// duration of the call; it counts four times against the depth limit.
class ExprDepth {
 public:
  explicit ExprDepth(ParseStream& in) : a_(in), b_(in), c_(in), d_(in) {}
  auto ok() const -> bool { return d_.ok(); }
  auto error() const -> Fault { return d_.error(); }

 private:
  DepthGuard a_, b_, c_, d_;
};

// Whether a `{` right after a path may open a struct literal: not in the
// condition of `if` and `while`, a `match` scrutinee or a `for` iterable.
enum class StructLit : bool { No = false, Yes = true };

// A parent to put around an already parsed node (see enclose): its kind,
// payload, and where it ends, as a node index and a token index.
struct Enclosing {
  NodeKind kind;
  uint16_t flags;
  uint32_t data;
  NodeId end;
  uint32_t token_end;
};

// Rebuilds the nodes from `attrs` on: the roots in [attrs, inner) are
// outer attributes, `inner` is the node the parents enclose, innermost
// first. The outermost parent takes the attributes as its first children;
// without parents, `inner` itself takes them. Costs the nodes rebuilt, once.
void enclose(Parser& p, NodeId attrs, NodeId inner, const Enclosing* parents, uint32_t count);

// ---- expr_parse.cpp ----

// A whole expression at the lowest precedence.
auto parse_expr_with(Parser& p, StructLit allow) -> Status;
// An expression in statement position: a block-like expression ends the
// statement unless `.` or `?` continues it. Outer attributes read from node
// `attrs` on belong to it.
auto parse_expr_early(Parser& p, NodeId attrs) -> Status;
// The same, reading its own outer attributes first (a match arm's body).
auto parse_expr_early_with_attrs(Parser& p) -> Status;
// Prefix operators and what they apply to.
auto parse_unary_expr(Parser& p, StructLit allow) -> Status;
// Comma-separated expressions filling a group, trailing comma allowed.
auto parse_comma_exprs(Parser& p) -> Status;
// `let pat = expr` in a condition.
auto parse_expr_let(Parser& p, StructLit allow) -> Status;
// `..end`, `..=end`, `..`
auto parse_prefix_range(Parser& p, StructLit allow) -> Status;
// Whether the next token can start an expression (after `return`, `break`).
auto can_begin_expr(const Parser& p) -> bool;
// Block-like expressions end a statement without `;` and an arm without `,`.
auto is_block_like(const Tree& tree, NodeId e) -> bool;
// Whether the expression's last token is a brace group closing it (which
// forbids `else` after a `let` initialiser).
auto ends_with_brace(const Tree& tree, NodeId e) -> bool;

// ---- expr_atom.cpp ----

// Primary expressions.
auto parse_atom_expr(Parser& p, StructLit allow) -> Status;

// ---- stmt.cpp ----

// The statements of a block's contents, up to the end of `p`.
auto parse_block_stmts(Parser& p) -> Status;

// ---- local_item.cpp ----

// Whether an item starts here (after its outer attributes).
auto peek_item_start(Parser& p) -> bool;
// An item inside a block, its outer attributes read from node `attrs` on:
// a StmtItem node holding the item, or its tokens where it forms no item
// the grammar reads.
auto parse_local_item(Parser& p, NodeId attrs) -> Status;

}  // namespace vl
