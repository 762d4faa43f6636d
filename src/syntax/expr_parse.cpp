// Expressions: operators, precedence and the postfix forms around a
// primary expression.
#include <string>

#include "parse/parse_stream.h"
#include "syntax/expr.h"

namespace vl {
namespace {

// Binding strength, weakest first. Comparisons do not associate; `=` and
// its compound forms associate to the right; the rest to the left.
enum class Prec : uint8_t {
  // The values are compared with `<` and `>`, so their order is the grammar: moving one changes
  // how expressions nest. Any doubles as the floor that admits every operator and as the answer of
  // peek_precedence when no operator follows.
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

// One row serves both directions: peek_binop matches `text` against the input, and op_info finds
// the text and precedence again from a kind.
struct OpInfo {
  std::string_view text;
  BinOpKind kind;
  Prec prec;
};

// Longest first, so `<<=` is found before `<<` and `<`.
constexpr OpInfo kBinOps[] = {
    {"<<=", BinOpKind::ShlAssign, Prec::Assign},
    {">>=", BinOpKind::ShrAssign, Prec::Assign},
    {"+=", BinOpKind::AddAssign, Prec::Assign},
    {"-=", BinOpKind::SubAssign, Prec::Assign},
    {"*=", BinOpKind::MulAssign, Prec::Assign},
    {"/=", BinOpKind::DivAssign, Prec::Assign},
    {"%=", BinOpKind::RemAssign, Prec::Assign},
    {"^=", BinOpKind::BitXorAssign, Prec::Assign},
    {"&=", BinOpKind::BitAndAssign, Prec::Assign},
    {"|=", BinOpKind::BitOrAssign, Prec::Assign},
    {"&&", BinOpKind::And, Prec::And},
    {"||", BinOpKind::Or, Prec::Or},
    {"<<", BinOpKind::Shl, Prec::Shift},
    {">>", BinOpKind::Shr, Prec::Shift},
    {"==", BinOpKind::Eq, Prec::Compare},
    {"!=", BinOpKind::Ne, Prec::Compare},
    {"<=", BinOpKind::Le, Prec::Compare},
    {">=", BinOpKind::Ge, Prec::Compare},
    {"+", BinOpKind::Add, Prec::Sum},
    {"-", BinOpKind::Sub, Prec::Sum},
    {"*", BinOpKind::Mul, Prec::Product},
    {"/", BinOpKind::Div, Prec::Product},
    {"%", BinOpKind::Rem, Prec::Product},
    {"^", BinOpKind::BitXor, Prec::BitXor},
    {"&", BinOpKind::BitAnd, Prec::BitAnd},
    {"|", BinOpKind::BitOr, Prec::BitOr},
    {"<", BinOpKind::Lt, Prec::Compare},
    {">", BinOpKind::Gt, Prec::Compare},
};

// Every BinOpKind has a row today, so the fallback after the loop is not reached for them. A kind
// added without a row would take the text and precedence of `<<=`.
auto op_info(BinOpKind kind) -> const OpInfo& {
  for (const OpInfo& op : kBinOps) {
    if (op.kind == kind) {
      return op;
    }
  }
  return kBinOps[0];
}

// The binary operator at the front of `in`, if any. `->` and `=>` are none.
auto peek_binop(const ParseStream& in) -> const OpInfo* {
  const Token* next = in.token_ahead(0);
  // The end of the input, an identifier, a literal or a group cannot start a symbol operator, so
  // the table is not searched. `as` is therefore tested by the callers themselves.
  if (next == nullptr || next->kind != TokenKind::Punct) {
    return nullptr;
  }
  // Without this test the `-` row would match the front of `->` and read it as a subtraction.
  if (in.peek(Punct{"->"}) || in.peek(Punct{"=>"})) {
    return nullptr;
  }
  // The first match wins, which is why the table order matters: for `a << b` the row `<<=` fails,
  // then `<<` is taken before `<` is tried.
  for (const OpInfo& op : kBinOps) {
    if (in.peek(Punct{op.text})) {
      return &op;
    }
  }
  return nullptr;
}

// A lone `=`: not `==` and not `=>`.
auto peek_assign(const ParseStream& in) -> bool {
  return in.peek(Punct{"="}) && !in.peek(Punct{"=="}) && !in.peek(Punct{"=>"});
}

// Also true for `..=`, since its first two characters match; parse_range_limits tells the two
// apart. At `...` this is false, so the operator loop stops there and leaves the dots unread.
auto peek_range(const ParseStream& in) -> bool {
  return in.peek(Punct{".."}) && !in.peek(Punct{"..."});
}

// Looks without consuming, so that parse_rhs can decide who owns the operator. The tests run in
// the same order as the branches of parse_binary, and the two must agree on what counts as an
// operator.
auto peek_precedence(const ParseStream& in) -> Prec {
  if (const OpInfo* op = peek_binop(in)) {
    return op->prec;
  }
  if (peek_assign(in)) {
    return Prec::Assign;
  }
  if (peek_range(in)) {
    return Prec::Range;
  }
  if (in.peek(Kw{"as"})) {
    return Prec::Cast;
  }
  return Prec::Any;
}

// A left-nested chain (`a + b + c`, `x.f().g()`) deepens the tree
// without deepening the parse; its length counts against the same limit.
auto chain_too_deep(const ParseStream& in, uint32_t chain) -> bool {
  // `chain` is the number of links already folded by the calling loop. At depth 10, for instance,
  // the last link count accepted is kMaxParseDepth - 10.
  return in.depth() + chain > kMaxParseDepth;
}

auto too_deep(const ParseStream& in) -> Fault {
  return in.error("nesting too deep: more than " + std::to_string(kMaxParseDepth) + " levels");
}

// Looks only at the outermost node. In `(a < b) == c` the left side is an ExprParen, so it does
// not count as a comparison and the `==` is accepted.
auto is_comparison(const Expr& e) -> bool {
  const auto* bin = vl::get_if<ExprBinary>(&e.kind);
  return bin != nullptr && op_info(bin->op.kind).prec == Prec::Compare;
}

// Declared ahead because parse_rhs and parse_binary call each other: one reads an operand, the
// other folds operators onto it.
auto parse_binary(ParseStream& in, Expr lhs, AllowStruct allow, Prec base) -> Parsed<Expr>;

// The right operand of an operator of precedence `prec`: a unary
// expression extended by every operator that binds tighter (or as tight,
// for the right-associative assignments).
auto parse_rhs(ParseStream& in, AllowStruct allow, Prec prec) -> Parsed<Expr> {
  // The guard lives until the return, so operands nested through the recursion between parse_rhs
  // and parse_binary count against the depth limit.
  ExprNesting guard(in);
  if (!guard.ok()) {
    return guard.error();
  }
  VL_TRY(Expr rhs, parse_unary_expr(in, allow));
  for (;;) {
    Prec next = peek_precedence(in);
    // In `a - b - c` the operand of the first `-` is `b`; the second `-` is only as tight, so it
    // is left to the caller, giving `(a - b) - c`. In `a + b * c` the `*` is tighter and is folded
    // here. In `a = b = c` the equal Assign is let through, giving `a = (b = c)`.
    if (next > prec || (next == prec && prec == Prec::Assign)) {
      // Passing `next` as the base folds one strength at a time. For the right side of `||` in `b
      // * c + d`, this call builds `b * c` and stops at `+`; the next turn of the loop then adds
      // `d`.
      VL_TRY(rhs, parse_binary(in, std::move(rhs), allow, next));
    } else {
      return rhs;
    }
  }
}

// `..` or `..=` (three dots are refused in expressions).
auto parse_range_limits(ParseStream& in) -> Parsed<RangeLimits> {
  RangeLimits limits;
  // `..=` has to be tried first, because `..` would match its first two characters and leave the
  // `=` behind.
  if (auto dots = in.eat_punct3("..=")) {
    limits.kind = RangeLimits::Kind::Closed;
    limits.spans = *dots;
    return limits;
  }
  VL_TRY(Dot2 dots, in.expect_punct2(".."));
  // Only two characters were read but there are three span slots, so the second dot's span fills
  // the last one as well.
  limits.spans = {dots[0], dots[1], dots[1]};
  return limits;
}

// Whether a half-open range ends at this point: `a..`, `..`.
auto range_end_absent(const ParseStream& in, AllowStruct allow) -> bool {
  // Asked only after `..`, since `..=` must have an end. With AllowStruct::No a `{` belongs to the
  // enclosing construct: in `for i in 0.. {` it opens the loop body. With Yes it is read as the
  // start of the end expression.
  return in.is_empty() || in.peek(Punct{","}) || in.peek(Punct{";"}) ||
         (in.peek(Punct{"."}) && !in.peek(Punct{".."})) || in.peek(Punct{"=>"}) ||
         (allow == AllowStruct::No && in.peek(kBrace));
}

// "casts cannot be followed by ..." where a postfix form follows `as T`.
auto check_cast(const ParseStream& in) -> Status {
  // Set only on the branches that fail; anything else after the type returns early with success.
  // `x as usize..n` passes, because `..` is kept apart from a lone `.`.
  std::string_view kind;
  if (in.peek(Punct{"."}) && !in.peek(Punct{".."})) {
    // Here `.` is the first token, the name the second, and `(` or `::` the third. `.await` is
    // tested first so that it gets its own wording instead of being called a field access or a
    // method call.
    if (in.peek2(Kw{"await"})) {
      kind = "`.await`";
    } else if (in.peek_any_ident(1) && (in.peek3(kParen) || in.peek3(Punct{"::"}))) {
      kind = "a method call";
    } else {
      kind = "a field access";
    }
  } else if (in.peek(Punct{"?"})) {
    kind = "`?`";
  } else if (in.peek(kBracket)) {
    kind = "indexing";
  } else if (in.peek(kParen)) {
    kind = "a function call";
  } else {
    return ok_status();
  }
  return in.error("casts cannot be followed by " + std::string(kind));
}

// lhs (op rhs)*, taking operators no weaker than `base`.
auto parse_binary(ParseStream& in, Expr lhs, AllowStruct allow, Prec base) -> Parsed<Expr> {
  // Each turn wraps `lhs` as the left operand of a new node, which makes the result lean left.
  // `chain` counts these turns, as the nesting guard does not see a tree that grows by looping.
  for (uint32_t chain = 0;; ++chain) {
    if (chain_too_deep(in, chain)) {
      return too_deep(in);
    }
    if (const OpInfo* op = peek_binop(in)) {
      // The operator is returned unread: the caller, often the loop in parse_rhs, must find the
      // same token in front and judge it against its own precedence.
      if (op->prec < base) {
        return lhs;
      }
      // In `a < b < c`, `lhs` is already `a < b` when the second `<` arrives. The right operand
      // needs no such test, since parse_rhs does not take an operator that is only as tight.
      if (op->prec == Prec::Compare && is_comparison(lhs)) {
        return in.error("comparison operators cannot be chained");
      }
      ExprBinary node;
      node.op.kind = op->kind;
      // The characters are eaten one by one so that each keeps its own span: `<<=` fills three
      // slots, while `+` fills the first and leaves the others at their default. peek_binop has
      // matched the whole text, so every eat finds its character.
      for (size_t i = 0; i < op->text.size(); ++i) {
        node.op.spans[i] = *in.eat_punct(op->text[i]);
      }
      VL_TRY(Expr rhs, parse_rhs(in, allow, op->prec));
      node.left = box(std::move(lhs));
      node.right = box(std::move(rhs));
      lhs = Expr(std::move(node));
    } else if (peek_assign(in)) {
      // `=` is not in the operator table because it builds an ExprAssign, not an ExprBinary, but
      // it follows the same rule on `base`.
      if (Prec::Assign < base) {
        return lhs;
      }
      ExprAssign node;
      node.eq_token = *in.eat_punct('=');
      VL_TRY(Expr rhs, parse_rhs(in, allow, Prec::Assign));
      node.left = box(std::move(lhs));
      node.right = box(std::move(rhs));
      lhs = Expr(std::move(node));
    } else if (peek_range(in)) {
      if (Prec::Range < base) {
        return lhs;
      }
      ExprRange node;
      VL_TRY(node.limits, parse_range_limits(in));
      // A closed range always goes on to read its end, so `a..=` with nothing after it becomes an
      // error in parse_rhs. For `a..` the end simply stays absent.
      if (node.limits.kind != RangeLimits::Kind::HalfOpen || !range_end_absent(in, allow)) {
        // With Prec::Range as the limit, the end takes in tighter operators: `a..b + 1` is `a..(b
        // + 1)`.
        VL_TRY(Expr end, parse_rhs(in, allow, Prec::Range));
        node.end = box(std::move(end));
      }
      node.start = box(std::move(lhs));
      lhs = Expr(std::move(node));
    } else if (in.peek(Kw{"as"})) {
      if (Prec::Cast < base) {
        return lhs;
      }
      ExprCast node;
      node.as_token = *in.eat(Kw{"as"});
      VL_TRY(Type ty, parse_type_no_bounds(in));
      // No branch of this loop takes a postfix form, so without this check `x as u8.f()` would end
      // the expression after `u8` and leave `.f()` as stray tokens.
      VL_TRY_STATUS(check_cast(in));
      node.ty = box(std::move(ty));
      node.expr = box(std::move(lhs));
      lhs = Expr(std::move(node));
    } else {
      return lhs;
    }
  }
}

// A member after `.`: a name, an integer, or a float literal `0.1` that
// stands for two members.
auto parse_member_after_dot(ParseStream& in, Expr base, Span dot) -> Parsed<Expr> {
  // After a dot the tokenizer may have read `0.1` as a single float, so the literal's text is
  // examined here digit by digit.
  if (in.peek(kLiteral)) {
    VL_TRY(auto lit, in.parse_literal());
    const std::string& text = lit.first;
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
      ++digits;
    }
    // The text is digits throughout, as in `x.0`: an ordinary positional member.
    if (digits == text.size()) {
      ExprField field;
      field.base = box(std::move(base));
      field.dot_token = dot;
      field.member = Member{Index{text, lit.second, std::nullopt, FloatPart::None}};
      return Expr(std::move(field));
    }
    size_t second = digits + 1;
    size_t end = second;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
      ++end;
    }
    // What is left must be digits, one dot, digits. `1u8` fails because the character after the
    // digits is not a dot, `1.` because no digit follows the dot, and `1.2e3` because text remains
    // after the second run.
    if (digits == 0 || digits >= text.size() || text[digits] != '.' || end == second ||
        end != text.size()) {
      return SpannedError::at(lit.second, "expected unsuffixed integer");
    }
    // For `x.0.1` the result is `(x.0).1`. The inner field gets index `0`, is marked Head and
    // keeps the whole text `0.1`; the outer one gets `1` and is marked Tail.
    ExprField first;
    first.base = box(std::move(base));
    first.dot_token = dot;
    first.member = Member{Index{text.substr(0, digits), lit.second, text, FloatPart::Head}};
    ExprField outer;
    outer.base = box(Expr(std::move(first)));
    // The dot inside the literal has no span of its own, so the span of the whole literal stands
    // in for it.
    outer.dot_token = lit.second;
    outer.member = Member{Index{text.substr(second), lit.second, std::nullopt, FloatPart::Tail}};
    return Expr(std::move(outer));
  }
  if (!in.peek_any_ident()) {
    return in.error("expected identifier or integer");
  }
  VL_TRY(Ident name, in.parse_any_ident());
  // `::` or `(` after the name decides for a method call. Once `::` is seen the parentheses are
  // required, so `x.f::<T>` without them is an error. Calling a function held in a field is
  // written `(x.f)(1)` and reaches parse_trailer as a call on an ExprParen.
  if (in.peek(Punct{"::"}) || in.peek(kParen)) {
    ExprMethodCall call;
    call.receiver = box(std::move(base));
    call.dot_token = dot;
    call.method = std::move(name);
    if (in.peek(Punct{"::"})) {
      VL_TRY(call.turbofish, parse_angle_bracketed(in, /*turbofish=*/true));
    }
    VL_TRY(auto group, in.parse_group(Delim::Paren));
    call.paren = group.second;
    VL_TRY(call.args, parse_comma_exprs(group.first));
    return Expr(std::move(call));
  }
  ExprField field;
  field.base = box(std::move(base));
  field.dot_token = dot;
  field.member = Member{std::move(name)};
  return Expr(std::move(field));
}

}  // namespace

// Reads the same table the parser matches against, so an operator prints with the text it was
// recognised by.
auto BinOp::text() const -> std::string_view { return op_info(kind).text; }

// Comma-separated expressions filling a group, trailing comma allowed.
auto parse_comma_exprs(ParseStream& in) -> Parsed<Punctuated<Expr>> {
  Punctuated<Expr> list;
  while (!in.is_empty()) {
    // Inside a group the braces are unambiguous again, so struct literals are allowed even when
    // the group stands in a condition, as in `if f(S { a: 1 }) {`.
    VL_TRY(Expr e, parse_expr_with(in, AllowStruct::Yes));
    list.push(std::move(e));
    // An element must be followed by the end or by a comma. `()` gives an empty list, and for `(a,
    // b,)` the last comma is stored before the loop condition ends the list.
    if (in.is_empty()) {
      break;
    }
    VL_TRY(Span comma, in.expect_punct(','));
    list.push_punct(comma);
  }
  return list;
}

// atom (call | `.` member | `.` method call | `.await` | index | `?`)*
// e.g. `a.b(1)[2]?.await`
auto parse_trailer(ParseStream& in, Expr e) -> Parsed<Expr> {
  // `e` is always the form built so far and becomes the base of the next one: `a.b(1)[2]` is first
  // a method call, then an index whose `expr` is that call. Long chains are bounded by the same
  // limit as operator chains.
  for (uint32_t chain = 0;; ++chain) {
    if (chain_too_deep(in, chain)) {
      return too_deep(in);
    }
    if (in.peek(kParen)) {
      ExprCall call;
      VL_TRY(auto group, in.parse_group(Delim::Paren));
      call.paren = group.second;
      VL_TRY(call.args, parse_comma_exprs(group.first));
      call.func = box(std::move(e));
      e = Expr(std::move(call));
    } else if (in.peek(Punct{"."}) && !in.peek(Punct{".."})) {
      // Only a lone dot gets here; `a..b` is left for parse_binary to read as a range.
      Span dot = *in.eat_punct('.');
      if (in.peek(Kw{"await"})) {
        ExprAwait await;
        await.base = box(std::move(e));
        await.dot_token = dot;
        await.await_token = *in.eat(Kw{"await"});
        e = Expr(std::move(await));
      } else {
        VL_TRY(e, parse_member_after_dot(in, std::move(e), dot));
      }
    } else if (in.peek(kBracket)) {
      ExprIndex index;
      VL_TRY(auto group, in.parse_group(Delim::Bracket));
      index.bracket = group.second;
      VL_TRY(Expr i, parse_expr_with(group.first, AllowStruct::Yes));
      // Brackets hold exactly one expression, so `a[1, 2]` is refused here.
      VL_TRY_STATUS(group.first.expect_end());
      index.index = box(std::move(i));
      index.expr = box(std::move(e));
      e = Expr(std::move(index));
    } else if (in.peek(Punct{"?"})) {
      ExprTry t;
      t.question_token = *in.eat_punct('?');
      t.expr = box(std::move(e));
      e = Expr(std::move(t));
    } else {
      return e;
    }
  }
}

// Outer attributes are moved onto the outermost postfix form, so they
// print first.
auto parse_trailer_expr(ParseStream& in, std::vector<Attribute> attrs, AllowStruct allow)
    -> Parsed<Expr> {
  VL_TRY(Expr atom, parse_atom_expr(in, allow));
  VL_TRY(Expr e, parse_trailer(in, std::move(atom)));
  // `e` may be a wrapper around the atom, or the atom itself when no postfix form followed.
  // Attributes that this outermost node already holds are kept, placed after the given ones.
  std::vector<Attribute>& own = e.attrs();
  attrs.insert(attrs.end(), std::make_move_iterator(own.begin()),
               std::make_move_iterator(own.end()));
  own = std::move(attrs);
  return e;
}

// attrs (`&` `raw`? (`const` | `mut`)? | `*` | `!` | `-`)* trailer
// e.g. `&mut *x`, `-!a`, `&raw const p`
auto parse_unary_after_attrs(ParseStream& in, std::vector<Attribute> attrs, AllowStruct allow)
    -> Parsed<Expr> {
  // Each prefix operator recurses through parse_unary_expr back to here, so a long run such as
  // `!!!!x` is stopped by the guard.
  ExprNesting guard(in);
  if (!guard.ok()) {
    return guard.error();
  }
  if (in.peek(Punct{"&"})) {
    // Only one `&` is eaten. For `&&x` the recursive call then finds the second one, which yields
    // two nested references.
    Span and_token = *in.eat_punct('&');
    // `raw` is an ordinary name unless `const` or `mut` follows: `&raw` and `&raw.x` borrow a
    // variable called `raw`.
    if (in.peek(Kw{"raw"}) && (in.peek2(Kw{"const"}) || in.peek2(Kw{"mut"}))) {
      ExprRawAddr raw;
      raw.attrs = std::move(attrs);
      raw.and_token = and_token;
      raw.raw_token = *in.eat(Kw{"raw"});
      raw.mut_token = in.eat(Kw{"mut"});
      // The lookahead above saw one of the two words, so if `mut` was not eaten, `const` is there.
      if (!raw.mut_token) {
        raw.const_token = in.eat(Kw{"const"});
      }
      VL_TRY(Expr operand, parse_unary_expr(in, allow));
      raw.expr = box(std::move(operand));
      return Expr(std::move(raw));
    }
    ExprReference ref;
    ref.attrs = std::move(attrs);
    ref.and_token = and_token;
    ref.mutability = in.eat(Kw{"mut"});
    VL_TRY(Expr operand, parse_unary_expr(in, allow));
    ref.expr = box(std::move(operand));
    return Expr(std::move(ref));
  }
  if (in.peek(Punct{"*"}) || in.peek(Punct{"!"}) || in.peek(Punct{"-"})) {
    ExprUnary unary;
    unary.attrs = std::move(attrs);
    unary.op.kind = in.peek(Punct{"*"})   ? UnOpKind::Deref
                    : in.peek(Punct{"!"}) ? UnOpKind::Not
                                          : UnOpKind::Neg;
    // The kind is set first because text() depends on it; its first character is the one to eat,
    // `!` for Not.
    unary.op.span = *in.eat_punct(unary.op.text()[0]);
    VL_TRY(Expr operand, parse_unary_expr(in, allow));
    unary.expr = box(std::move(operand));
    return Expr(std::move(unary));
  }
  // Postfix forms are read below the prefix operators and so bind tighter: `-x.f()` negates the
  // result of the call.
  return parse_trailer_expr(in, std::move(attrs), allow);
}

auto parse_unary_expr(ParseStream& in, AllowStruct allow) -> Parsed<Expr> {
  std::vector<Attribute> attrs;
  if (in.peek(Punct{"#"})) {
    VL_TRY(attrs, parse_outer_attributes(in));
  }
  return parse_unary_after_attrs(in, std::move(attrs), allow);
}

auto parse_expr_with(ParseStream& in, AllowStruct allow) -> Parsed<Expr> {
  VL_TRY(Expr lhs, parse_unary_expr(in, allow));
  return parse_binary(in, std::move(lhs), allow, Prec::Any);
}

// `a + b * c`, `x = y..z`, `v as u8`
auto parse_expr(ParseStream& in) -> Parsed<Expr> { return parse_expr_with(in, AllowStruct::Yes); }

// literal | `-` literal | ident | block
// e.g. `3`, `-1`, `N`, `{ N + 1 }`
auto parse_const_argument(ParseStream& in) -> Parsed<Expr> {
  Lookahead look = in.lookahead();
  // `true` and `false` are tested ahead of the identifier branch, so they go to parse_atom_expr
  // and do not become a path.
  if (look.peek(kLiteral) || in.peek(Kw{"true"}) || in.peek(Kw{"false"})) {
    return parse_atom_expr(in, AllowStruct::Yes);
  }
  // A minus is accepted only directly before a literal. `-N` reaches the error at the end and has
  // to be written `{ -N }`.
  if (in.peek(Punct{"-"}) &&
      (in.peek2(kLiteral) || in.peek2(Kw{"true"}) || in.peek2(Kw{"false"}))) {
    ExprUnary neg;
    neg.op.kind = UnOpKind::Neg;
    neg.op.span = *in.eat_punct('-');
    VL_TRY(Expr lit, parse_atom_expr(in, AllowStruct::Yes));
    neg.expr = box(std::move(lit));
    return Expr(std::move(neg));
  }
  // Reads one name and no operator or `::`. Given `N + 1` without braces it returns `N` and leaves
  // `+ 1` to the caller.
  if (look.peek(kIdent)) {
    VL_TRY(Ident id, in.parse_ident());
    ExprPath path;
    PathSegment seg;
    seg.ident = std::move(id);
    path.path.segments.push(std::move(seg));
    return Expr(std::move(path));
  }
  if (look.peek(kBrace)) {
    return parse_atom_expr(in, AllowStruct::Yes);
  }
  return look.error();
}

// Statement position: `match x {} - 1` is two statements, while
// `match x {}.len() - 1` continues through the postfix form.
auto parse_expr_early(ParseStream& in) -> Parsed<Expr> {
  std::vector<Attribute> attrs;
  if (in.peek(Punct{"#"})) {
    VL_TRY(attrs, parse_outer_attributes(in));
  }
  return parse_expr_early(in, std::move(attrs));
}

auto parse_expr_early(ParseStream& in, std::vector<Attribute> attrs) -> Parsed<Expr> {
  ExprNesting guard(in);
  if (!guard.ok()) {
    return guard.error();
  }
  // `unsafe`, `const` and `try` count only with a `{` right after them, and a lifetime only with a
  // `:`. A none-delimited group is ruled out first, so one holding an `if` is parsed as an
  // ordinary operand.
  bool block_start =
      !in.peek_none_group() &&
      (in.peek(Kw{"if"}) || in.peek(Kw{"while"}) || in.peek(Kw{"for"}) || in.peek(Kw{"loop"}) ||
       in.peek(Kw{"match"}) || in.peek(kBrace) || (in.peek(Kw{"unsafe"}) && in.peek2(kBrace)) ||
       (in.peek(Kw{"const"}) && in.peek2(kBrace)) || (in.peek(Kw{"try"}) && in.peek2(kBrace)) ||
       (in.peek(kLifetime) && in.peek2(Punct{":"})));
  if (!block_start) {
    VL_TRY(Expr e, parse_unary_after_attrs(in, std::move(attrs), AllowStruct::Yes));
    return parse_binary(in, std::move(e), AllowStruct::Yes, Prec::Any);
  }
  // The atom is read without its postfix forms, since what follows may be the next statement: in
  // `if c {} (x)` the parentheses are not a call.
  VL_TRY(Expr e, parse_atom_expr(in, AllowStruct::Yes));
  if ((in.peek(Punct{"."}) && !in.peek(Punct{".."})) || in.peek(Punct{"?"})) {
    VL_TRY(e, parse_trailer(in, std::move(e)));
    std::vector<Attribute>& own = e.attrs();
    attrs.insert(attrs.end(), std::make_move_iterator(own.begin()),
                 std::make_move_iterator(own.end()));
    own = std::move(attrs);
    // After a `.` or `?` the block is plainly an operand, so binary operators are taken again, as
    // in `match x {}.len() - 1`.
    return parse_binary(in, std::move(e), AllowStruct::Yes, Prec::Any);
  }
  std::vector<Attribute>& own = e.attrs();
  attrs.insert(attrs.end(), std::make_move_iterator(own.begin()),
               std::make_move_iterator(own.end()));
  own = std::move(attrs);
  return e;
}

// `let` pat `=` expr, e.g. `let Some(x) = y` in `if let Some(x) = y && z`
auto parse_expr_let(ParseStream& in, AllowStruct allow) -> Parsed<Expr> {
  ExprLet node;
  VL_TRY(node.let_token, in.expect(Kw{"let"}));
  VL_TRY(Pat pat, parse_pat_multi(in));
  node.pat = box(std::move(pat));
  VL_TRY(node.eq_token, in.expect_punct('='));
  VL_TRY(Expr lhs, parse_unary_expr(in, allow));
  // Compare as the base keeps `a == b` inside the value but stops at `&&`, `||`, ranges and `=`.
  // In `let p = y && z` the value is `y`, and the caller can join `z` to the whole `let`.
  VL_TRY(Expr value, parse_binary(in, std::move(lhs), allow, Prec::Compare));
  node.expr = box(std::move(value));
  return Expr(std::move(node));
}

// (`..` | `..=`) expr?, e.g. `..`, `..n`, `..=n`
auto parse_prefix_range(ParseStream& in, AllowStruct allow) -> Parsed<Expr> {
  ExprRange node;
  VL_TRY(node.limits, parse_range_limits(in));
  // `start` is left absent, which is what distinguishes `..n` from `m..n`. The end follows the
  // same rule as in parse_binary.
  if (node.limits.kind != RangeLimits::Kind::HalfOpen || !range_end_absent(in, allow)) {
    VL_TRY(Expr end, parse_rhs(in, allow, Prec::Range));
    node.end = box(std::move(end));
  }
  return Expr(std::move(node));
}

auto can_begin_expr(const ParseStream& in) -> bool {
  if (in.peek_any_ident()) {
    std::string_view text = in.ident_text_ahead();
    static constexpr std::string_view kExprKeywords[] = {
        "async", "break", "const",  "continue", "crate",  "false",  "for",  "if",
        "let",   "loop",  "match",  "move",     "return", "self",   "Self", "static",
        "super", "true",  "unsafe", "while",    "yield",  "become", "try",  "_",
    };
    // A name that is no keyword always starts an expression; a keyword does so only if listed.
    // `return x` thus has a value, while `break` before `else` or `as` has none.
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
  // Operators are excluded where a longer one would be matched by its first character: `-` may
  // begin a value, `-=` and `->` may not. `&&` and `||` remain accepted, for a double reference
  // and a closure without parameters. At the end of the input nothing matches and the answer is
  // false.
  return in.peek(kParen) || in.peek(kBracket) || in.peek(kBrace) || in.peek(kLiteral) ||
         in.peek(kLifetime) || (in.peek(Punct{"!"}) && !in.peek(Punct{"!="})) ||
         (in.peek(Punct{"-"}) && !in.peek(Punct{"-="}) && !in.peek(Punct{"->"})) ||
         (in.peek(Punct{"*"}) && !in.peek(Punct{"*="})) ||
         (in.peek(Punct{"|"}) && !in.peek(Punct{"|="})) ||
         (in.peek(Punct{"&"}) && !in.peek(Punct{"&="})) || in.peek(Punct{".."}) ||
         (in.peek(Punct{"<"}) && !in.peek(Punct{"<="}) && !in.peek(Punct{"<<="})) ||
         in.peek(Punct{"::"}) || in.peek(Punct{"#"}) || in.peek_none_group();
}

// ExprAsync and ExprStruct are not in this list although they close with a brace; ends_with_brace
// adds them for its own question.
auto is_block_like(const Expr& expr) -> bool {
  return vl::holds_alternative<ExprBlock>(expr.kind) ||
         vl::holds_alternative<ExprUnsafe>(expr.kind) ||
         vl::holds_alternative<ExprConst>(expr.kind) || vl::holds_alternative<ExprIf>(expr.kind) ||
         vl::holds_alternative<ExprMatch>(expr.kind) ||
         vl::holds_alternative<ExprWhile>(expr.kind) ||
         vl::holds_alternative<ExprLoop>(expr.kind) ||
         vl::holds_alternative<ExprForLoop>(expr.kind) ||
         vl::holds_alternative<ExprTryBlock>(expr.kind);
}

}  // namespace vl

namespace vl {

// Follows the last operand downwards in a loop: `a = -S {}` goes from the assignment to the unary
// to the struct literal and gives true. The pointers only borrow from `expr`.
auto ends_with_brace(const Expr& expr) -> bool {
  const Expr* e = &expr;
  for (;;) {
    if (is_block_like(*e) || vl::holds_alternative<ExprStruct>(e->kind) ||
        vl::holds_alternative<ExprAsync>(e->kind) || vl::holds_alternative<ExprTryBlock>(e->kind)) {
      return true;
    }
    // A macro call is decided by its delimiter: `m! {}` gives true, `m!()` gives false.
    if (const auto* m = vl::get_if<ExprMacro>(&e->kind)) {
      return m->mac.delim == Delim::Brace;
    }
    const Expr* next = vl::visit(
        [](const auto& n) -> const Expr* {
          using N = std::decay_t<decltype(n)>;
          if constexpr (std::is_same_v<N, ExprAssign> || std::is_same_v<N, ExprBinary>) {
            return n.right.get();
          } else if constexpr (std::is_same_v<N, ExprClosure> || std::is_same_v<N, ExprLet> ||
                               std::is_same_v<N, ExprUnary> || std::is_same_v<N, ExprReference> ||
                               std::is_same_v<N, ExprRawAddr> || std::is_same_v<N, ExprBecome>) {
            if constexpr (std::is_same_v<N, ExprClosure>) {
              return n.body.get();
            } else {
              return n.expr.get();
            }
          } else if constexpr (std::is_same_v<N, ExprBreak> || std::is_same_v<N, ExprReturn> ||
                               std::is_same_v<N, ExprYield>) {
            // A bare `return` or `break` has no operand, so the walk ends with false; an open
            // range such as `a..` is handled the same way below.
            return n.expr ? n.expr->get() : nullptr;
          } else if constexpr (std::is_same_v<N, ExprRange>) {
            return n.end ? n.end->get() : nullptr;
          } else {
            // Forms such as calls, fields, indexing and parentheses finish with a token of their
            // own, so an inner brace does not count: `S {}.x` gives false.
            return nullptr;
          }
        },
        e->kind);
    if (next == nullptr) {
      return false;
    }
    e = next;
  }
}

}  // namespace vl
