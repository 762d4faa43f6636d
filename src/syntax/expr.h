// Expressions: every form Rust writes in array lengths, const arguments,
// discriminants and the blocks inside them.
#pragma once

#include <array>
#include <optional>
#include <vector>
#include "util/variant.h"

#include "parse/parse_stream.h"
#include "syntax/stmt.h"

namespace vl {

// `'a:` before a loop or block.
struct Label {
  Lifetime name;
  Span colon_token;
  VL_NODE(Label, name, colon_token)
};

enum class BinOpKind : uint8_t {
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

// A binary operator with one span per character.
struct BinOp {
  BinOpKind kind = BinOpKind::Add;
  std::array<Span, 3> spans{};
  auto text() const -> std::string_view;
  auto is_compound_assign() const -> bool { return kind >= BinOpKind::AddAssign; }
  VL_NODE(BinOp, kind, spans)
};

enum class UnOpKind : uint8_t { Deref, Not, Neg };

struct UnOp {
  UnOpKind kind = UnOpKind::Neg;
  Span span;
  auto text() const -> std::string_view {
    return kind == UnOpKind::Deref ? "*" : kind == UnOpKind::Not ? "!" : "-";
  }
  VL_NODE(UnOp, kind, span)
};

struct ExprArray {
  std::vector<Attribute> attrs;
  GroupSpans bracket;
  Punctuated<Expr> elems;
  VL_NODE(ExprArray, attrs, bracket, elems)
};

// `a = b`
struct ExprAssign {
  std::vector<Attribute> attrs;
  Box<Expr> left;
  Span eq_token;
  Box<Expr> right;
  VL_NODE(ExprAssign, attrs, left, eq_token, right)
};

// `async move { ... }`
struct ExprAsync {
  std::vector<Attribute> attrs;
  Span async_token;
  std::optional<Span> capture;
  Block block;
  VL_NODE(ExprAsync, attrs, async_token, capture, block)
};

struct ExprAwait {
  std::vector<Attribute> attrs;
  Box<Expr> base;
  Span dot_token;
  Span await_token;
  VL_NODE(ExprAwait, attrs, base, dot_token, await_token)
};

// `a + b`, `a += b`
struct ExprBinary {
  std::vector<Attribute> attrs;
  Box<Expr> left;
  BinOp op;
  Box<Expr> right;
  VL_NODE(ExprBinary, attrs, left, op, right)
};

// `'a: { ... }`
struct ExprBlock {
  std::vector<Attribute> attrs;
  std::optional<Label> label;
  Block block;
  VL_NODE(ExprBlock, attrs, label, block)
};

struct ExprBreak {
  std::vector<Attribute> attrs;
  Span break_token;
  std::optional<Lifetime> label;
  std::optional<Box<Expr>> expr;
  VL_NODE(ExprBreak, attrs, break_token, label, expr)
};

struct ExprCall {
  std::vector<Attribute> attrs;
  Box<Expr> func;
  GroupSpans paren;
  Punctuated<Expr> args;
  VL_NODE(ExprCall, attrs, func, paren, args)
};

struct ExprCast {
  std::vector<Attribute> attrs;
  Box<Expr> expr;
  Span as_token;
  Box<Type> ty;
  VL_NODE(ExprCast, attrs, expr, as_token, ty)
};

// `for<'a> static async move |x: T, y| -> R { ... }`; `||` is two `|`.
struct ExprClosure {
  std::vector<Attribute> attrs;
  std::optional<BoundLifetimes> lifetimes;
  std::optional<Span> constness;
  std::optional<Span> movability;
  std::optional<Span> asyncness;
  std::optional<Span> capture;
  Span or1_token;
  Punctuated<Pat> inputs;
  Span or2_token;
  ReturnType output;
  Box<Expr> body;
  VL_NODE(ExprClosure, attrs, lifetimes, constness, movability, asyncness, capture, or1_token,
          inputs, or2_token, output, body)
};

// `const { ... }`
struct ExprConst {
  std::vector<Attribute> attrs;
  Span const_token;
  Block block;
  VL_NODE(ExprConst, attrs, const_token, block)
};

struct ExprContinue {
  std::vector<Attribute> attrs;
  Span continue_token;
  std::optional<Lifetime> label;
  VL_NODE(ExprContinue, attrs, continue_token, label)
};

// `x.name`, `x.0`
struct ExprField {
  std::vector<Attribute> attrs;
  Box<Expr> base;
  Span dot_token;
  Member member;
  VL_NODE(ExprField, attrs, base, dot_token, member)
};

struct ExprForLoop {
  std::vector<Attribute> attrs;
  std::optional<Label> label;
  Span for_token;
  Box<Pat> pat;
  Span in_token;
  Box<Expr> expr;
  Block body;
  VL_NODE(ExprForLoop, attrs, label, for_token, pat, in_token, expr, body)
};

// An expression in a none-delimited group, as a macro's `$e:expr` gives it.
struct ExprGroup {
  std::vector<Attribute> attrs;
  GroupSpans group;
  Box<Expr> expr;
  VL_NODE(ExprGroup, attrs, group, expr)
};

// `else` and an `if` or block expression.
struct ElseBranch {
  Span else_token;
  Box<Expr> expr;
  VL_NODE(ElseBranch, else_token, expr)
};

struct ExprIf {
  std::vector<Attribute> attrs;
  Span if_token;
  Box<Expr> cond;
  Block then_branch;
  std::optional<ElseBranch> else_branch;
  VL_NODE(ExprIf, attrs, if_token, cond, then_branch, else_branch)
};

struct ExprIndex {
  std::vector<Attribute> attrs;
  Box<Expr> expr;
  GroupSpans bracket;
  Box<Expr> index;
  VL_NODE(ExprIndex, attrs, expr, bracket, index)
};

// `_`, as in `_ = f()`.
struct ExprInfer {
  std::vector<Attribute> attrs;
  Span underscore_token;
  VL_NODE(ExprInfer, attrs, underscore_token)
};

// `let pat = expr` in a condition.
struct ExprLet {
  std::vector<Attribute> attrs;
  Span let_token;
  Box<Pat> pat;
  Span eq_token;
  Box<Expr> expr;
  VL_NODE(ExprLet, attrs, let_token, pat, eq_token, expr)
};

struct ExprLit {
  std::vector<Attribute> attrs;
  Lit lit;
  VL_NODE(ExprLit, attrs, lit)
};

struct ExprLoop {
  std::vector<Attribute> attrs;
  std::optional<Label> label;
  Span loop_token;
  Block body;
  VL_NODE(ExprLoop, attrs, label, loop_token, body)
};

struct ExprMacro {
  std::vector<Attribute> attrs;
  Macro mac;
  VL_NODE(ExprMacro, attrs, mac)
};

struct Guard {
  Span if_token;
  Box<Expr> cond;
  VL_NODE(Guard, if_token, cond)
};

// `pat if guard => body,`
struct Arm {
  std::vector<Attribute> attrs;
  Pat pat;
  std::optional<Guard> guard;
  std::array<Span, 2> fat_arrow_token{};
  Box<Expr> body;
  std::optional<Span> comma;
  VL_NODE(Arm, attrs, pat, guard, fat_arrow_token, body, comma)
};

struct ExprMatch {
  std::vector<Attribute> attrs;
  Span match_token;
  Box<Expr> expr;
  GroupSpans brace;
  std::vector<Attribute> inner_attrs;
  std::vector<Arm> arms;
  VL_NODE(ExprMatch, attrs, match_token, expr, brace, inner_attrs, arms)
};

// `x.f::<T>(a, b)`
struct ExprMethodCall {
  std::vector<Attribute> attrs;
  Box<Expr> receiver;
  Span dot_token;
  Ident method;
  std::optional<AngleBracketedGenericArguments> turbofish;
  GroupSpans paren;
  Punctuated<Expr> args;
  VL_NODE(ExprMethodCall, attrs, receiver, dot_token, method, turbofish, paren, args)
};

struct ExprParen {
  std::vector<Attribute> attrs;
  GroupSpans paren;
  Box<Expr> expr;
  VL_NODE(ExprParen, attrs, paren, expr)
};

// `N`, `a::b::<T>`, `<T as Tr>::C`. Never a type path.
struct ExprPath {
  std::vector<Attribute> attrs;
  std::optional<QSelf> qself;
  Path path;
  VL_NODE(ExprPath, attrs, qself, path)
};

// `a..b`, `..`, `a..=b`
struct ExprRange {
  std::vector<Attribute> attrs;
  std::optional<Box<Expr>> start;
  RangeLimits limits;
  std::optional<Box<Expr>> end;
  VL_NODE(ExprRange, attrs, start, limits, end)
};

// `&raw const x`, `&raw mut x`
struct ExprRawAddr {
  std::vector<Attribute> attrs;
  Span and_token;
  Span raw_token;
  std::optional<Span> const_token;
  std::optional<Span> mut_token;
  Box<Expr> expr;
  VL_NODE(ExprRawAddr, attrs, and_token, raw_token, const_token, mut_token, expr)
};

// `&x`, `&mut x`; `&&x` is two of them.
struct ExprReference {
  std::vector<Attribute> attrs;
  Span and_token;
  std::optional<Span> mutability;
  Box<Expr> expr;
  VL_NODE(ExprReference, attrs, and_token, mutability, expr)
};

// `[x; N]`
struct ExprRepeat {
  std::vector<Attribute> attrs;
  GroupSpans bracket;
  Box<Expr> expr;
  Span semi_token;
  Box<Expr> len;
  VL_NODE(ExprRepeat, attrs, bracket, expr, semi_token, len)
};

struct ExprReturn {
  std::vector<Attribute> attrs;
  Span return_token;
  std::optional<Box<Expr>> expr;
  VL_NODE(ExprReturn, attrs, return_token, expr)
};

struct ExprBecome {
  std::vector<Attribute> attrs;
  Span become_token;
  Box<Expr> expr;
  VL_NODE(ExprBecome, attrs, become_token, expr)
};

// `name: expr`, or the shorthand `name` (no colon; `expr` is the path).
struct FieldValue {
  std::vector<Attribute> attrs;
  Member member;
  std::optional<Span> colon_token;
  Box<Expr> expr;
  VL_NODE(FieldValue, attrs, member, colon_token, expr)
};

// `S { a: 1, b, ..base }`
struct ExprStruct {
  std::vector<Attribute> attrs;
  std::optional<QSelf> qself;
  Path path;
  GroupSpans brace;
  Punctuated<FieldValue> fields;
  std::optional<Dot2> dot2_token;
  std::optional<Box<Expr>> rest;
  VL_NODE(ExprStruct, attrs, qself, path, brace, fields, dot2_token, rest)
};

// `expr?`
struct ExprTry {
  std::vector<Attribute> attrs;
  Box<Expr> expr;
  Span question_token;
  VL_NODE(ExprTry, attrs, expr, question_token)
};

// `try { ... }`
struct ExprTryBlock {
  std::vector<Attribute> attrs;
  Span try_token;
  Block block;
  VL_NODE(ExprTryBlock, attrs, try_token, block)
};

struct ExprTuple {
  std::vector<Attribute> attrs;
  GroupSpans paren;
  Punctuated<Expr> elems;
  VL_NODE(ExprTuple, attrs, paren, elems)
};

struct ExprUnary {
  std::vector<Attribute> attrs;
  UnOp op;
  Box<Expr> expr;
  VL_NODE(ExprUnary, attrs, op, expr)
};

struct ExprUnsafe {
  std::vector<Attribute> attrs;
  Span unsafe_token;
  Block block;
  VL_NODE(ExprUnsafe, attrs, unsafe_token, block)
};

// Tokens kept as written: `builtin # name(...)`.
struct ExprVerbatim {
  std::vector<Attribute> attrs;
  TokenStream tokens;
  VL_NODE(ExprVerbatim, attrs, tokens)
};

struct ExprWhile {
  std::vector<Attribute> attrs;
  std::optional<Label> label;
  Span while_token;
  Box<Expr> cond;
  Block body;
  VL_NODE(ExprWhile, attrs, label, while_token, cond, body)
};

struct ExprYield {
  std::vector<Attribute> attrs;
  Span yield_token;
  std::optional<Box<Expr>> expr;
  VL_NODE(ExprYield, attrs, yield_token, expr)
};

struct Expr {
  using Kind =
      OneOf<ExprArray, ExprAssign, ExprAsync, ExprAwait, ExprBecome, ExprBinary, ExprBlock,
            ExprBreak, ExprCall, ExprCast, ExprClosure, ExprConst, ExprContinue, ExprField,
            ExprForLoop, ExprGroup, ExprIf, ExprIndex, ExprInfer, ExprLet, ExprLit, ExprLoop,
            ExprMacro, ExprMatch, ExprMethodCall, ExprParen, ExprPath, ExprRange, ExprRawAddr,
            ExprReference, ExprRepeat, ExprReturn, ExprStruct, ExprTry, ExprTryBlock, ExprTuple,
            ExprUnary, ExprUnsafe, ExprVerbatim, ExprWhile, ExprYield>;
  Kind kind;

  Expr() = default;
  template <class K>
  requires std::is_constructible_v<Kind, K&&> &&
      (!std::is_same_v<std::decay_t<K>, Expr>)explicit Expr(K&& k)
      : kind(std::forward<K>(k)) {}
  VL_KIND_NODE(Expr)

  // The outer attributes of whichever form this is.
  auto attrs() -> std::vector<Attribute>& {
    return vl::visit([](auto& e) -> std::vector<Attribute>& { return e.attrs; }, kind);
  }
};

// ---- Used across the expression, statement and pattern files ----

// One level of expression, statement or pattern nesting, held for the
// duration of the call. Their parse frames are large, so a level counts
// four times against the parse-depth limit.
class ExprNesting {
 public:
  explicit ExprNesting(ParseStream& in) : a_(in), b_(in), c_(in), d_(in) {}
  auto ok() const -> bool { return d_.ok(); }
  auto error() const -> Fault { return d_.error(); }

 private:
  DepthGuard a_, b_, c_, d_;
};

// Whether a `{` right after a path may open a struct literal: not in the
// condition of `if` and `while`, a `match` scrutinee or a `for` iterable.
enum class AllowStruct : bool { No = false, Yes = true };

// A whole expression at the lowest precedence.
auto parse_expr_with(ParseStream& in, AllowStruct allow_struct) -> Parsed<Expr>;
// An expression in statement position: a block-like expression ends the
// statement unless `.` or `?` continues it.
auto parse_expr_early(ParseStream& in) -> Parsed<Expr>;
auto parse_expr_early(ParseStream& in, std::vector<Attribute> attrs) -> Parsed<Expr>;
// Prefix operators and what they apply to; also the operand of `let`.
auto parse_unary_expr(ParseStream& in, AllowStruct allow_struct) -> Parsed<Expr>;
// Comma-separated expressions filling a group, trailing comma allowed.
auto parse_comma_exprs(ParseStream& in) -> Parsed<Punctuated<Expr>>;
// `let pat = expr`, the expression binding tighter than `&&` and `||`.
auto parse_expr_let(ParseStream& in, AllowStruct allow_struct) -> Parsed<Expr>;
// `..end`, `..=end`, `..`
auto parse_prefix_range(ParseStream& in, AllowStruct allow_struct) -> Parsed<Expr>;
// Primary expressions (expr_atom.cpp).
auto parse_atom_expr(ParseStream& in, AllowStruct allow_struct) -> Parsed<Expr>;
// Whether the next token can start an expression (after `return`, `break`).
auto can_begin_expr(const ParseStream& in) -> bool;
// Block-like expressions: they end a statement without `;` and a match arm
// without `,`.
auto is_block_like(const Expr& expr) -> bool;
// Outer or inner attributes, in order.
void attrs_to_tokens(const std::vector<Attribute>& attrs, TokenStream& out);
// Whether the expression's last token is a brace group closing it (which
// forbids `else` after a `let` initialiser).
auto ends_with_brace(const Expr& expr) -> bool;

}  // namespace vl
