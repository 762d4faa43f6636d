// Expressions: operators, precedence and the postfix forms around a
// primary expression.
//
// A postfix or binary form is a parent of the operand read before it. The
// parents a loop finds are collected and put around the operand once, when
// the loop ends (enclose), so that a chain `a + b + c + ...` or
// `x.f().g()...` costs its length, not its length squared.
#include <string>

#include "tree/expr_grammar.h"
#include "util/small_vector.h"

namespace vl {
namespace {

// Binding strength, weakest first. Comparisons do not associate; `=` and
// its compound forms associate to the right; the rest to the left.
enum class Prec : uint8_t {
  Any,
  Assign,
  Range,
  Or,
  And,
  Compare,
  BitOr,
  BitXor,
  BitAnd,
  Shift,
  Sum,
  Product,
  Cast,
  Prefix,
};

struct OpInfo {
  std::string_view text;
  BinaryOp kind;
  Prec prec;
};

// Longest first, so `<<=` is found before `<<` and `<`.
constexpr OpInfo kBinaryOps[] = {
    {"<<=", BinaryOp::ShlAssign, Prec::Assign},
    {">>=", BinaryOp::ShrAssign, Prec::Assign},
    {"+=", BinaryOp::AddAssign, Prec::Assign},
    {"-=", BinaryOp::SubAssign, Prec::Assign},
    {"*=", BinaryOp::MulAssign, Prec::Assign},
    {"/=", BinaryOp::DivAssign, Prec::Assign},
    {"%=", BinaryOp::RemAssign, Prec::Assign},
    {"^=", BinaryOp::BitXorAssign, Prec::Assign},
    {"&=", BinaryOp::BitAndAssign, Prec::Assign},
    {"|=", BinaryOp::BitOrAssign, Prec::Assign},
    {"&&", BinaryOp::And, Prec::And},
    {"||", BinaryOp::Or, Prec::Or},
    {"<<", BinaryOp::Shl, Prec::Shift},
    {">>", BinaryOp::Shr, Prec::Shift},
    {"==", BinaryOp::Eq, Prec::Compare},
    {"!=", BinaryOp::Ne, Prec::Compare},
    {"<=", BinaryOp::Le, Prec::Compare},
    {">=", BinaryOp::Ge, Prec::Compare},
    {"+", BinaryOp::Add, Prec::Sum},
    {"-", BinaryOp::Sub, Prec::Sum},
    {"*", BinaryOp::Mul, Prec::Product},
    {"/", BinaryOp::Div, Prec::Product},
    {"%", BinaryOp::Rem, Prec::Product},
    {"^", BinaryOp::BitXor, Prec::BitXor},
    {"&", BinaryOp::BitAnd, Prec::BitAnd},
    {"|", BinaryOp::BitOr, Prec::BitOr},
    {"<", BinaryOp::Lt, Prec::Compare},
    {">", BinaryOp::Gt, Prec::Compare},
};

auto binary_prec(uint32_t op) -> Prec {
  for (const OpInfo& info : kBinaryOps) {
    if (static_cast<uint32_t>(info.kind) == op) {
      return info.prec;
    }
  }
  return Prec::Any;
}

// The binary operator at the front of `p`, if any. `->` and `=>` are none.
auto peek_binary_op(const Parser& p) -> const OpInfo* {
  const Token* next = p.token_ahead(0);
  if (next == nullptr || next->kind != TokenKind::Punct) {
    return nullptr;
  }
  if (p.peek(Punct{"->"}) || p.peek(Punct{"=>"})) {
    return nullptr;
  }
  for (const OpInfo& op : kBinaryOps) {
    if (p.peek(Punct{op.text})) {
      return &op;
    }
  }
  return nullptr;
}

// A lone `=`: not `==` and not `=>`.
auto peek_assign_op(const Parser& p) -> bool {
  return p.peek(Punct{"="}) && !p.peek(Punct{"=="}) && !p.peek(Punct{"=>"});
}

auto peek_range_op(const Parser& p) -> bool { return p.peek(Punct{".."}) && !p.peek(Punct{"..."}); }

auto peek_precedence(const Parser& p) -> Prec {
  if (const OpInfo* op = peek_binary_op(p)) {
    return op->prec;
  }
  if (peek_assign_op(p)) {
    return Prec::Assign;
  }
  if (peek_range_op(p)) {
    return Prec::Range;
  }
  if (p.peek(Kw{"as"})) {
    return Prec::Cast;
  }
  return Prec::Any;
}

// A left-nested chain (`a + b + c`, `x.f().g()`) deepens the tree
// without deepening the parse; its length counts against the same limit.
auto chain_too_deep(const Parser& p, uint32_t chain) -> bool {
  return p.depth() + chain > kMaxParseDepth;
}

auto too_deep(const Parser& p) -> Fault { return p.error(kTooDeep); }

// The parents a postfix or binary loop gives the operand `inner`, innermost
// first. A parent is put around what precedes it as soon as its form is
// seen, before its own operand is read, while that is small (the first
// always), so `a = b = c`, `f(g(h(x)))` and `x.a().f(y.a().f(..))` cost
// their length; once it is not, the rest are collected and put around it in
// one rebuild when the loop ends, so `a + b + c + ...` costs its length too.
// (A parent collected after a large nested operand, as in `f(g(..).h()).h()`,
// costs that operand's size: such nesting costs its size times its depth,
// which the depth limit bounds.) A few parents sit inline; a long chain
// spills to the heap.
class ParentChain {
 public:
  explicit ParentChain(NodeId inner) : inner_(inner) {}

  // Before the tokens of a new parent's own part (operator, operand,
  // arguments) are read; `kind` may still change at end.
  void begin(Parser& p, NodeKind kind) {
    if (!wrapped_ || (parents_.empty() && p.next_id() - inner_ <= kSmall)) {
      p.wrap(inner_, kind);
      wrapped_ = true;
      first_open_ = true;
    }
  }
  // After them: the parent ends here.
  void end(Parser& p, NodeKind kind, uint32_t data) {
    if (first_open_) {
      p.set_kind(inner_, kind);
      p.set_data(inner_, data);
      p.close(inner_);
      first_open_ = false;
      return;
    }
    parents_.push_back(Enclosing{kind, 0, data, p.next_id(), p.pos()});
  }
  // The outermost parent so far, if collected.
  auto last() const -> const Enclosing* { return parents_.empty() ? nullptr : &parents_.back(); }
  // Puts the collected parents around the first, the outermost taking the
  // attributes from node `attrs` on.
  void apply(Parser& p, NodeId attrs) const {
    if (!parents_.empty() || attrs < inner_) {
      enclose(p, attrs, inner_, parents_.data(), static_cast<uint32_t>(parents_.size()));
    }
  }

 private:
  static constexpr uint32_t kInline = 4;
  // The most nodes a parent is put around at once.
  static constexpr uint32_t kSmall = 32;
  NodeId inner_;
  bool wrapped_ = false;
  bool first_open_ = false;
  SmallVector<Enclosing, kInline> parents_;
};

auto parse_binary(Parser& p, NodeId lhs, StructLit allow, Prec base) -> Status;

// The right operand of an operator of precedence `prec`: a unary
// expression extended by every operator that binds tighter (or as tight,
// for the right-associative assignments).
auto parse_rhs(Parser& p, StructLit allow, Prec prec) -> Status {
  ExprDepth guard(p);
  if (!guard.ok()) {
    return guard.error();
  }
  NodeId rhs = p.next_id();
  VL_TRY_STATUS(parse_unary_expr(p, allow));
  for (;;) {
    Prec next = peek_precedence(p);
    if (next > prec || (next == prec && prec == Prec::Assign)) {
      VL_TRY_STATUS(parse_binary(p, rhs, allow, next));
    } else {
      return ok_status();
    }
  }
}

// `..` or `..=` (three dots are refused in expressions), as range data.
auto parse_range_limits(Parser& p) -> Parsed<uint32_t> {
  if (p.eat_op("..=")) {
    return kRangeClosed;
  }
  VL_TRY_STATUS(p.expect_op(".."));
  return kRangeHalfOpen;
}

// Whether a half-open range ends at this point: `a..`, `..`.
auto range_end_absent(const Parser& p, StructLit allow) -> bool {
  return p.is_empty() || p.peek(Punct{","}) || p.peek(Punct{";"}) ||
         (p.peek(Punct{"."}) && !p.peek(Punct{".."})) || p.peek(Punct{"=>"}) ||
         (allow == StructLit::No && p.peek(kBrace));
}

// "casts cannot be followed by ..." where a postfix form follows `as T`.
auto check_cast(const Parser& p) -> Status {
  std::string_view kind;
  if (p.peek(Punct{"."}) && !p.peek(Punct{".."})) {
    if (p.peek2(Kw{"await"})) {
      kind = "`.await`";
    } else if (p.peek_any_ident(1) && (p.peek3(kParen) || p.peek3(Punct{"::"}))) {
      kind = "a method call";
    } else {
      kind = "a field access";
    }
  } else if (p.peek(Punct{"?"})) {
    kind = "`?`";
  } else if (p.peek(kBracket)) {
    kind = "indexing";
  } else if (p.peek(kParen)) {
    kind = "a function call";
  } else {
    return ok_status();
  }
  return p.error(concat({"casts cannot be followed by ", kind}));
}

// Whether the operand `lhs`, with the parents found for it so far, is a
// comparison.
auto ends_in_comparison(const Parser& p, NodeId lhs, const ParentChain& chain) -> bool {
  if (const Enclosing* last = chain.last()) {
    return last->kind == NodeKind::ExprBinary && binary_prec(last->data) == Prec::Compare;
  }
  return p.tree().kind(lhs) == NodeKind::ExprBinary &&
         binary_prec(p.tree().data(lhs)) == Prec::Compare;
}

// lhs (op rhs)*, taking operators no weaker than `base`.
auto parse_binary(Parser& p, NodeId lhs, StructLit allow, Prec base) -> Status {
  ParentChain chain(lhs);
  for (uint32_t length = 0;; ++length) {
    if (chain_too_deep(p, length)) {
      return too_deep(p);
    }
    if (const OpInfo* op = peek_binary_op(p)) {
      if (op->prec < base) {
        break;
      }
      if (op->prec == Prec::Compare && ends_in_comparison(p, lhs, chain)) {
        return p.error("comparison operators cannot be chained");
      }
      chain.begin(p, NodeKind::ExprBinary);
      if (op->text.size() == 3) {
        (void)p.eat_op(op->text);
      } else if (op->text.size() == 2) {
        (void)p.eat_op(op->text);
      } else {
        (void)p.eat_punct(op->text[0]);
      }
      VL_TRY_STATUS(parse_rhs(p, allow, op->prec));
      chain.end(p, NodeKind::ExprBinary, static_cast<uint32_t>(op->kind));
    } else if (peek_assign_op(p)) {
      if (Prec::Assign < base) {
        break;
      }
      chain.begin(p, NodeKind::ExprAssign);
      (void)p.eat_punct('=');
      VL_TRY_STATUS(parse_rhs(p, allow, Prec::Assign));
      chain.end(p, NodeKind::ExprAssign, 0);
    } else if (peek_range_op(p)) {
      if (Prec::Range < base) {
        break;
      }
      chain.begin(p, NodeKind::ExprRange);
      VL_TRY(uint32_t limits, parse_range_limits(p));
      uint32_t data = limits | kRangeStart;
      if (limits != kRangeHalfOpen || !range_end_absent(p, allow)) {
        VL_TRY_STATUS(parse_rhs(p, allow, Prec::Range));
        data |= kRangeEnd;
      }
      chain.end(p, NodeKind::ExprRange, data);
    } else if (p.peek(Kw{"as"})) {
      if (Prec::Cast < base) {
        break;
      }
      chain.begin(p, NodeKind::ExprCast);
      (void)p.eat(Kw{"as"});
      VL_TRY_STATUS(parse_type_no_bounds(p));
      VL_TRY_STATUS(check_cast(p));
      chain.end(p, NodeKind::ExprCast, 0);
    } else {
      break;
    }
  }
  chain.apply(p, lhs);
  return ok_status();
}

auto all_digits(std::string_view text) -> bool {
  for (char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
  }
  return !text.empty();
}

// A member after `.`: a name (a field or a method call), an integer, or a
// float literal `0.1` that stands for two members. A float `0.` stands for
// one, and the member after it continues the chain: `t.0. 1` is `t.0.1`.
auto parse_member_after_dot(Parser& p, ParentChain& chain, bool float_allowed) -> Status {
  if (p.peek(kLiteral)) {
    uint32_t i = p.index_ahead(0);
    std::string_view text = p.stream().text_of(i);
    Span span = p.stream()[i].span;
    if (all_digits(text)) {
      chain.begin(p, NodeKind::ExprField);
      p.token_node(NodeKind::Member);
      chain.end(p, NodeKind::ExprField, 0);
      return ok_status();
    }
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
      ++digits;
    }
    size_t second = digits + 1;
    size_t end = second;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
      ++end;
    }
    bool trailing_dot =
        float_allowed && digits > 0 && digits + 1 == text.size() && text[digits] == '.';
    if (!trailing_dot && (!float_allowed || digits == 0 || digits >= text.size() ||
                          text[digits] != '.' || end == second || end != text.size())) {
      return SpannedError::at(span, "expected unsuffixed integer");
    }
    p.set_token_flag(i, kTokenSplitFloat);
    chain.begin(p, NodeKind::ExprField);
    NodeId head = p.token_node(NodeKind::Member);
    p.set_data(head, kMemberFloatHead);
    chain.end(p, NodeKind::ExprField, 0);
    if (trailing_dot) {
      return parse_member_after_dot(p, chain, /*float_allowed=*/false);
    }
    chain.begin(p, NodeKind::ExprField);
    NodeId tail = p.builder().leaf(NodeKind::Member, i, i + 1);
    p.set_data(tail, kMemberFloatTail);
    chain.end(p, NodeKind::ExprField, 0);
    return ok_status();
  }
  if (!p.peek_any_ident()) {
    return p.error("expected identifier or integer");
  }
  uint32_t name_end = p.index_ahead(0) + 1;
  chain.begin(p, NodeKind::ExprField);
  VL_TRY(NodeId name, p.any_ident_node());
  if (p.peek(Punct{"::"}) || p.peek(kParen)) {
    if (p.peek(Punct{"::"})) {
      VL_TRY_STATUS(parse_angle_args(p, /*turbofish=*/true));
    }
    VL_TRY(auto group, p.parse_group(Delim::Paren));
    VL_TRY_STATUS(parse_comma_exprs(group.first));
    chain.end(p, NodeKind::ExprMethodCall, 0);
    return ok_status();
  }
  NodeId member = p.wrap(name, NodeKind::Member);
  p.builder().close(member, name_end);
  chain.end(p, NodeKind::ExprField, 0);
  return ok_status();
}

// atom (call | `.` member | `.` method call | `.await` | index | `?`)*
// e.g. `a.b(1)[2]?.await`. The outermost form takes the attributes read
// from node `attrs` on.
auto parse_trailer(Parser& p, NodeId attrs, NodeId e) -> Status {
  ParentChain chain(e);
  for (uint32_t length = 0;; ++length) {
    if (chain_too_deep(p, length)) {
      return too_deep(p);
    }
    if (p.peek(kParen)) {
      chain.begin(p, NodeKind::ExprCall);
      VL_TRY(auto group, p.parse_group(Delim::Paren));
      VL_TRY_STATUS(parse_comma_exprs(group.first));
      chain.end(p, NodeKind::ExprCall, 0);
    } else if (p.peek(Punct{"."}) && !p.peek(Punct{".."})) {
      (void)p.eat_punct('.');
      if (p.peek(Kw{"await"})) {
        chain.begin(p, NodeKind::ExprAwait);
        (void)p.eat(Kw{"await"});
        chain.end(p, NodeKind::ExprAwait, 0);
      } else {
        VL_TRY_STATUS(parse_member_after_dot(p, chain, /*float_allowed=*/true));
      }
    } else if (p.peek(kBracket)) {
      chain.begin(p, NodeKind::ExprIndex);
      VL_TRY(auto group, p.parse_group(Delim::Bracket));
      VL_TRY_STATUS(parse_expr_with(group.first, StructLit::Yes));
      VL_TRY_STATUS(group.first.expect_end());
      chain.end(p, NodeKind::ExprIndex, 0);
    } else if (p.peek(Punct{"?"})) {
      chain.begin(p, NodeKind::ExprTry);
      (void)p.eat_punct('?');
      chain.end(p, NodeKind::ExprTry, 0);
    } else {
      break;
    }
  }
  chain.apply(p, attrs);
  return ok_status();
}

auto parse_trailer_expr(Parser& p, NodeId attrs, StructLit allow) -> Status {
  NodeId atom = p.next_id();
  VL_TRY_STATUS(parse_atom_expr(p, allow));
  return parse_trailer(p, attrs, atom);
}

// attrs (`&` `raw`? (`const` | `mut`)? | `*` | `!` | `-`)* trailer
// e.g. `&mut *x`, `-!a`, `&raw const p`
auto parse_unary_after_attrs(Parser& p, NodeId attrs, StructLit allow) -> Status {
  ExprDepth guard(p);
  if (!guard.ok()) {
    return guard.error();
  }
  NodeId e;
  if (p.peek(Punct{"&"})) {
    e = p.open(NodeKind::ExprReference);
    (void)p.eat_punct('&');
    if (p.peek(Kw{"raw"}) && (p.peek2(Kw{"const"}) || p.peek2(Kw{"mut"}))) {
      p.set_kind(e, NodeKind::ExprRawAddr);
      (void)p.eat(Kw{"raw"});
      if (p.eat(Kw{"mut"})) {
        p.set_flag(e, kFlagMut);
      } else if (p.eat(Kw{"const"})) {
        p.set_flag(e, kFlagConst);
      }
    } else if (p.eat(Kw{"mut"})) {
      p.set_flag(e, kFlagMut);
    }
  } else if (p.peek(Punct{"*"}) || p.peek(Punct{"!"}) || p.peek(Punct{"-"})) {
    e = p.open(NodeKind::ExprUnary);
    UnaryOp op = p.peek(Punct{"*"})   ? UnaryOp::Deref
                 : p.peek(Punct{"!"}) ? UnaryOp::Not
                                      : UnaryOp::Neg;
    p.set_data(e, static_cast<uint32_t>(op));
    (void)p.eat_punct(op == UnaryOp::Deref ? '*' : op == UnaryOp::Not ? '!' : '-');
  } else {
    return parse_trailer_expr(p, attrs, allow);
  }
  VL_TRY_STATUS(parse_unary_expr(p, allow));
  p.close(e);
  if (attrs < e) {
    enclose(p, attrs, e, nullptr, 0);
  }
  return ok_status();
}

auto parse_outer_attrs_if_any(Parser& p) -> Status {
  if (p.peek(Punct{"#"})) {
    return parse_outer_attributes(p);
  }
  return ok_status();
}

}  // namespace

void enclose(Parser& p, NodeId attrs, NodeId inner, const Enclosing* parents, uint32_t count) {
  const Tree& tree = p.tree();
  TreeBuilder& b = p.builder();
  NodeId size = tree.size();
  SmallVector<Node, 32> saved;
  saved.reserve(size - attrs);
  for (NodeId i = attrs; i < size; ++i) {
    saved.push_back(tree.node(i));
  }
  // The nodes go; the token flags stay.
  b.rewind(TreeBuilder::Mark{attrs, 0xFFFFFFFFU});

  struct Open {
    NodeId id;
    NodeId end;
    uint32_t token_end;
  };
  SmallVector<Open, 16> open;
  auto close_to = [&](NodeId at) {
    while (!open.empty() && open.back().end <= at) {
      b.close(open.back().id, open.back().token_end);
      open.pop_back();
    }
  };
  auto start = [&](NodeKind kind, uint16_t flags, uint32_t data, uint32_t token, NodeId end,
                   uint32_t token_end) {
    NodeId n = b.open(kind, token);
    if (flags != 0) {
      b.set_flag(n, flags);
    }
    b.set_data(n, data);
    open.push_back(Open{n, end, token_end});
  };
  auto replay = [&](NodeId from, NodeId to) {
    for (NodeId i = from; i < to; ++i) {
      close_to(i);
      const Node& s = saved[i - attrs];
      start(s.kind, s.flags, s.data, s.token_begin, s.end, s.token_end);
    }
  };

  uint32_t first_token = saved[0].token_begin;
  const Node& in = saved[inner - attrs];
  if (count > 0) {
    const Enclosing& outer = parents[count - 1];
    start(outer.kind, outer.flags, outer.data, first_token, outer.end, outer.token_end);
    replay(attrs, inner);
    close_to(inner);
    for (uint32_t k = count - 1; k-- > 0;) {
      const Enclosing& e = parents[k];
      start(e.kind, e.flags, e.data, in.token_begin, e.end, e.token_end);
    }
    replay(inner, size);
  } else {
    start(in.kind, in.flags, in.data, first_token, in.end, in.token_end);
    replay(attrs, inner);
    close_to(inner);
    replay(inner + 1, size);
  }
  close_to(0xFFFFFFFFU);
}

auto parse_comma_exprs(Parser& p) -> Status {
  while (!p.is_empty()) {
    VL_TRY_STATUS(parse_expr_with(p, StructLit::Yes));
    if (p.is_empty()) {
      break;
    }
    VL_TRY_STATUS(p.expect_punct(','));
  }
  return ok_status();
}

auto parse_unary_expr(Parser& p, StructLit allow) -> Status {
  NodeId attrs = p.next_id();
  VL_TRY_STATUS(parse_outer_attrs_if_any(p));
  return parse_unary_after_attrs(p, attrs, allow);
}

auto parse_expr_with(Parser& p, StructLit allow) -> Status {
  NodeId lhs = p.next_id();
  VL_TRY_STATUS(parse_unary_expr(p, allow));
  return parse_binary(p, lhs, allow, Prec::Any);
}

// `a + b * c`, `x = y..z`, `v as u8`
auto parse_expr(Parser& p) -> Status { return parse_expr_with(p, StructLit::Yes); }

// literal | `-` literal | ident | block
// e.g. `3`, `-1`, `N`, `{ N + 1 }`
auto parse_const_argument(Parser& p) -> Status {
  Lookahead look = p.lookahead();
  if (look.peek(kLiteral) || p.peek(Kw{"true"}) || p.peek(Kw{"false"})) {
    return parse_atom_expr(p, StructLit::Yes);
  }
  if (p.peek(Punct{"-"}) && (p.peek2(kLiteral) || p.peek2(Kw{"true"}) || p.peek2(Kw{"false"}))) {
    NodeId neg = p.open(NodeKind::ExprUnary);
    p.set_data(neg, static_cast<uint32_t>(UnaryOp::Neg));
    (void)p.eat_punct('-');
    VL_TRY_STATUS(parse_atom_expr(p, StructLit::Yes));
    p.close(neg);
    return ok_status();
  }
  if (look.peek(kIdent)) {
    NodeId path_expr = p.open(NodeKind::ExprPath);
    NodeId path = p.open(NodeKind::Path);
    NodeId seg = p.open(NodeKind::PathSegment);
    VL_TRY_STATUS(p.ident_node());
    p.close(seg);
    p.close(path);
    p.close(path_expr);
    return ok_status();
  }
  if (look.peek(kBrace)) {
    return parse_atom_expr(p, StructLit::Yes);
  }
  return look.error();
}

// Statement position: `match x {} - 1` is two statements, while
// `match x {}.len() - 1` continues through the postfix form.
auto parse_expr_early(Parser& p, NodeId attrs) -> Status {
  ExprDepth guard(p);
  if (!guard.ok()) {
    return guard.error();
  }
  bool block_start =
      !p.peek_none_group() &&
      (p.peek(Kw{"if"}) || p.peek(Kw{"while"}) || p.peek(Kw{"for"}) || p.peek(Kw{"loop"}) ||
       p.peek(Kw{"match"}) || p.peek(kBrace) || (p.peek(Kw{"unsafe"}) && p.peek2(kBrace)) ||
       (p.peek(Kw{"const"}) && p.peek2(kBrace)) || (p.peek(Kw{"try"}) && p.peek2(kBrace)) ||
       (p.peek(kLifetime) && p.peek2(Punct{":"})));
  if (!block_start) {
    VL_TRY_STATUS(parse_unary_after_attrs(p, attrs, StructLit::Yes));
    return parse_binary(p, attrs, StructLit::Yes, Prec::Any);
  }
  NodeId atom = p.next_id();
  VL_TRY_STATUS(parse_atom_expr(p, StructLit::Yes));
  if ((p.peek(Punct{"."}) && !p.peek(Punct{".."})) || p.peek(Punct{"?"})) {
    VL_TRY_STATUS(parse_trailer(p, attrs, atom));
    return parse_binary(p, attrs, StructLit::Yes, Prec::Any);
  }
  if (attrs < atom) {
    enclose(p, attrs, atom, nullptr, 0);
  }
  return ok_status();
}

// `let` pat `=` expr, e.g. `let Some(x) = y` in `if let Some(x) = y && z`
auto parse_expr_let(Parser& p, StructLit allow) -> Status {
  NodeId node = p.open(NodeKind::ExprLet);
  VL_TRY_STATUS(p.expect(Kw{"let"}));
  VL_TRY_STATUS(parse_pat_multi(p));
  VL_TRY_STATUS(p.expect_punct('='));
  NodeId value = p.next_id();
  VL_TRY_STATUS(parse_unary_expr(p, allow));
  VL_TRY_STATUS(parse_binary(p, value, allow, Prec::Compare));
  p.close(node);
  return ok_status();
}

// (`..` | `..=`) expr?, e.g. `..`, `..n`, `..=n`
auto parse_prefix_range(Parser& p, StructLit allow) -> Status {
  NodeId node = p.open(NodeKind::ExprRange);
  VL_TRY(uint32_t data, parse_range_limits(p));
  if (data != kRangeHalfOpen || !range_end_absent(p, allow)) {
    VL_TRY_STATUS(parse_rhs(p, allow, Prec::Range));
    data |= kRangeEnd;
  }
  p.set_data(node, data);
  p.close(node);
  return ok_status();
}

auto can_begin_expr(const Parser& p) -> bool {
  if (p.peek_any_ident()) {
    std::string_view text = p.ident_text_ahead();
    static constexpr std::string_view kExprKeywords[] = {
        "async", "break", "const",  "continue", "crate",  "false",  "for",  "if",
        "let",   "loop",  "match",  "move",     "return", "self",   "Self", "static",
        "super", "true",  "unsafe", "while",    "yield",  "become", "try",  "_",
    };
    if (!is_keyword_any_edition(text)) {
      return true;
    }
    for (std::string_view kw : kExprKeywords) {
      if (text == kw) {
        return true;
      }
    }
    return false;
  }
  return p.peek(kParen) || p.peek(kBracket) || p.peek(kBrace) || p.peek(kLiteral) ||
         p.peek(kLifetime) || (p.peek(Punct{"!"}) && !p.peek(Punct{"!="})) ||
         (p.peek(Punct{"-"}) && !p.peek(Punct{"-="}) && !p.peek(Punct{"->"})) ||
         (p.peek(Punct{"*"}) && !p.peek(Punct{"*="})) ||
         (p.peek(Punct{"|"}) && !p.peek(Punct{"|="})) ||
         (p.peek(Punct{"&"}) && !p.peek(Punct{"&="})) || p.peek(Punct{".."}) ||
         (p.peek(Punct{"<"}) && !p.peek(Punct{"<="}) && !p.peek(Punct{"<<="})) ||
         p.peek(Punct{"::"}) || p.peek(Punct{"#"}) || p.peek_none_group();
}

auto is_block_like(const Tree& tree, NodeId e) -> bool {
  switch (tree.kind(e)) {
    case NodeKind::ExprBlock:
    case NodeKind::ExprUnsafe:
    case NodeKind::ExprConst:
    case NodeKind::ExprIf:
    case NodeKind::ExprMatch:
    case NodeKind::ExprWhile:
    case NodeKind::ExprLoop:
    case NodeKind::ExprForLoop:
    case NodeKind::ExprTryBlock:
      return true;
    default:
      return false;
  }
}

auto ends_with_brace(const Tree& tree, NodeId e) -> bool {
  for (;;) {
    NodeKind kind = tree.kind(e);
    if (is_block_like(tree, e) || kind == NodeKind::ExprStruct || kind == NodeKind::ExprAsync) {
      return true;
    }
    NodeId last = tree.last_child(e);
    switch (kind) {
      case NodeKind::ExprMacro: {
        // The macro's group closes it.
        const Token& close = tree.token(tree.node(e).token_end - 1);
        return close.kind == TokenKind::Close && close.delim == Delim::Brace;
      }
      case NodeKind::ExprAssign:
      case NodeKind::ExprBinary:
      case NodeKind::ExprClosure:
      case NodeKind::ExprLet:
      case NodeKind::ExprUnary:
      case NodeKind::ExprReference:
      case NodeKind::ExprRawAddr:
      case NodeKind::ExprBecome:
        break;
      case NodeKind::ExprBreak:
      case NodeKind::ExprReturn:
      case NodeKind::ExprYield:
        if (last == kNoNode || tree.kind(last) == NodeKind::Attribute ||
            tree.kind(last) == NodeKind::Lifetime) {
          return false;
        }
        break;
      case NodeKind::ExprRange:
        if ((tree.data(e) & kRangeEnd) == 0) {
          return false;
        }
        break;
      default:
        return false;
    }
    if (last == kNoNode) {
      return false;
    }
    e = last;
  }
}

// An expression in statement position with its own outer attributes.
auto parse_expr_early_with_attrs(Parser& p) -> Status {
  NodeId attrs = p.next_id();
  VL_TRY_STATUS(parse_outer_attrs_if_any(p));
  return parse_expr_early(p, attrs);
}

}  // namespace vl
