// Patterns, as in `let`, closure parameters, `match` arms and `for` loops.
#include "tree/expr_grammar.h"

namespace vl {
namespace {

auto peek_pat_range_limits(const ParseStream& in) -> bool { return in.peek(Punct{".."}); }

// `..=`, `...` or `..`, as range data.
auto parse_pat_range_limits(Parser& p) -> uint32_t {
  if (p.eat_op("..=")) {
    return kRangeClosed;
  }
  if (p.eat_op("...")) {
    return kRangeObsolete;
  }
  (void)p.eat_op("..");
  return kRangeHalfOpen;
}

auto peek_pat_path_start(const ParseStream& in) -> bool {
  return in.peek(kIdent) || in.peek(Punct{"::"}) || in.peek(Punct{"<"}) || in.peek(Kw{"self"}) ||
         in.peek(Kw{"Self"}) || in.peek(Kw{"super"}) || in.peek(Kw{"crate"});
}

auto peek_pat_lit(const ParseStream& in, size_t n = 0) -> bool {
  return in.peek_at(kLiteral, n) || in.peek_at(Kw{"true"}, n) || in.peek_at(Kw{"false"}, n);
}

auto peek_range_bound(const ParseStream& in) -> bool {
  return (in.peek(Punct{"-"}) && peek_pat_lit(in, 1)) || peek_pat_lit(in) ||
         (in.peek(Kw{"const"}) && in.peek2(kBrace)) || peek_pat_path_start(in);
}

// `-`? literal, e.g. `-1`, `b'a'`, `true`: one Lit over both tokens.
auto parse_pat_lit(Parser& p) -> Status {
  NodeId node = p.open(NodeKind::PatLit);
  uint32_t begin = p.index_ahead(0);
  (void)p.eat_punct('-');
  if (p.peek(Kw{"true"}) || p.peek(Kw{"false"})) {
    VL_TRY_STATUS(p.parse_any_ident());
  } else {
    VL_TRY_STATUS(p.parse_literal());
  }
  p.builder().leaf(NodeKind::Lit, begin, p.pos());
  p.close(node);
  return ok_status();
}

auto parse_pat_const(Parser& p) -> Status {
  NodeId node = p.open(NodeKind::PatConst);
  VL_TRY_STATUS(parse_atom_expr(p, StructLit::Yes));
  p.close(node);
  return ok_status();
}

auto parse_pat_path(Parser& p) -> Status {
  NodeId node = p.open(NodeKind::PatPath);
  VL_TRY_STATUS(parse_qpath(p, /*expr_style=*/true));
  p.close(node);
  return ok_status();
}

// A range bound: a literal, `-` literal, a path or a const block.
auto parse_range_bound(Parser& p) -> Status {
  if (p.peek(Kw{"const"}) && p.peek2(kBrace)) {
    return parse_pat_const(p);
  }
  if (p.peek(Punct{"-"}) || peek_pat_lit(p)) {
    return parse_pat_lit(p);
  }
  return parse_pat_path(p);
}

// start? limits end?, with `start` (or kNoNode) already read.
auto parse_range_rest(Parser& p, NodeId start) -> Status {
  NodeId node = start != kNoNode ? p.wrap(start, NodeKind::PatRange) : p.open(NodeKind::PatRange);
  uint32_t data = parse_pat_range_limits(p);
  if (start != kNoNode) {
    data |= kRangeStart;
  }
  if (peek_range_bound(p)) {
    VL_TRY_STATUS(parse_range_bound(p));
    data |= kRangeEnd;
  } else if ((data & kRangeLimitsMask) != kRangeHalfOpen) {
    return p.error("expected range upper bound");
  }
  p.set_data(node, data);
  p.close(node);
  return ok_status();
}

// pats separated by `,` filling a group, trailing comma allowed: their
// number, and whether a comma ends the list.
struct PatList {
  uint32_t count = 0;
  bool trailing = false;
};
auto parse_pat_list(Parser& p) -> Parsed<PatList> {
  PatList list;
  while (!p.is_empty()) {
    VL_TRY_STATUS(parse_pat_multi(p));
    ++list.count;
    list.trailing = false;
    if (p.is_empty()) {
      break;
    }
    VL_TRY_STATUS(p.expect_punct(','));
    list.trailing = true;
  }
  return list;
}

// `ref`? `mut`? name (`@` pat)?
auto parse_pat_ident(Parser& p) -> Status {
  NodeId node = p.open(NodeKind::PatIdent);
  if (p.eat(Kw{"ref"})) {
    p.set_flag(node, kFlagRef);
  }
  if (p.eat(Kw{"mut"})) {
    p.set_flag(node, kFlagMut);
  }
  if (p.peek(Kw{"self"})) {
    VL_TRY_STATUS(p.any_ident_node());
  } else {
    VL_TRY_STATUS(p.ident_node());
  }
  if (p.peek(Punct{"@"})) {
    (void)p.eat_punct('@');
    VL_TRY_STATUS(parse_pat_single(p));
  }
  p.close(node);
  return ok_status();
}

// (member `:` pat | `ref`? `mut`? ident) in `S { ... }`, into `node`, which
// holds the field's attributes.
auto parse_field_pat(Parser& p, NodeId node) -> Status {
  bool explicit_member =
      p.peek(kLiteral) || (p.peek_any_ident() && p.peek2(Punct{":"}) && !p.peek2(Punct{"::"}));
  if (explicit_member) {
    if (p.peek(kLiteral)) {
      p.token_node(NodeKind::Member);
    } else {
      NodeId member = p.open(NodeKind::Member);
      VL_TRY_STATUS(p.any_ident_node());
      p.close(member);
    }
    VL_TRY_STATUS(p.expect_punct(':'));
    VL_TRY_STATUS(parse_pat_multi(p));
  } else {
    VL_TRY_STATUS(parse_pat_ident(p));
  }
  p.close(node);
  return ok_status();
}

auto parse_pat_struct(Parser& p, NodeId node) -> Status {
  p.set_kind(node, NodeKind::PatStruct);
  VL_TRY(auto group, p.parse_group(Delim::Brace));
  Parser& body = group.first;
  while (!body.is_empty()) {
    NodeId field = body.open(NodeKind::FieldPat);
    if (body.peek(Punct{"#"})) {
      VL_TRY_STATUS(parse_outer_attributes(body));
    }
    if (body.peek(Punct{".."}) && !body.peek(Punct{"..="})) {
      body.set_kind(field, NodeKind::PatRest);
      (void)body.eat_op("..");
      body.close(field);
      VL_TRY_STATUS(body.expect_end());
      break;
    }
    VL_TRY_STATUS(parse_field_pat(body, field));
    if (body.is_empty()) {
      break;
    }
    VL_TRY_STATUS(body.expect_punct(','));
  }
  p.close(node);
  return ok_status();
}

// A path, then `!` group, `(...)`, `{...}`, a range, or nothing.
auto parse_pat_path_like(Parser& p) -> Status {
  NodeId node = p.open(NodeKind::PatPath);
  VL_TRY_STATUS(parse_qpath(p, /*expr_style=*/true));
  const Tree& tree = p.tree();
  NodeId first = tree.first_child(node);
  bool qself = first != kNoNode && tree.kind(first) == NodeKind::QSelf;
  if (!qself && p.peek(Punct{"!"}) && !p.peek(Punct{"!="})) {
    p.set_kind(node, NodeKind::PatMacro);
    VL_TRY_STATUS(parse_macro_after_path(p, tree.child(node, NodeKind::Path)));
    p.close(node);
    return ok_status();
  }
  if (p.peek(kParen)) {
    p.set_kind(node, NodeKind::PatTupleStruct);
    VL_TRY(auto group, p.parse_group(Delim::Paren));
    VL_TRY_STATUS(parse_pat_list(group.first));
    p.close(node);
    return ok_status();
  }
  if (p.peek(kBrace)) {
    return parse_pat_struct(p, node);
  }
  p.close(node);
  if (peek_pat_range_limits(p)) {
    return parse_range_rest(p, node);
  }
  return ok_status();
}

// `()`, `(p)`, `(p,)`, `(a, ..)`
auto parse_pat_paren_or_tuple(Parser& p) -> Status {
  NodeId node = p.open(NodeKind::PatTuple);
  VL_TRY(auto group, p.parse_group(Delim::Paren));
  NodeId first = p.next_id();
  VL_TRY(PatList list, parse_pat_list(group.first));
  if (list.count == 1 && !list.trailing && p.tree().kind(first) != NodeKind::PatRest) {
    p.set_kind(node, NodeKind::PatParen);
  }
  p.close(node);
  return ok_status();
}

}  // namespace

// One pattern without a top-level `|`, e.g. `Some(ref x)`, `0..=9`, `&(a, _)`
auto parse_pat_single(Parser& p) -> Status {
  ExprDepth guard(p);
  if (!guard.ok()) {
    return guard.error();
  }
  Lookahead look = p.lookahead();
  bool ident = look.peek(kIdent);
  if ((ident && (p.peek2(Punct{"::"}) || (p.peek2(Punct{"!"}) && !p.peek2(Punct{"!="})) ||
                 p.peek2(kBrace) || p.peek2(kParen) || p.peek2(Punct{".."}))) ||
      (p.peek(Kw{"self"}) && p.peek2(Punct{"::"})) || look.peek(Punct{"::"}) ||
      look.peek(Punct{"<"}) || p.peek(Kw{"Self"}) || p.peek(Kw{"super"}) || p.peek(Kw{"crate"})) {
    return parse_pat_path_like(p);
  }
  if (look.peek(Kw{"_"})) {
    NodeId node = p.open(NodeKind::PatWild);
    (void)p.eat(Kw{"_"});
    p.close(node);
    return ok_status();
  }
  bool lit = look.peek(kLiteral) || p.peek(Kw{"true"}) || p.peek(Kw{"false"});
  if (p.peek(Punct{"-"}) || lit || (look.peek(Kw{"const"}) && p.peek2(kBrace))) {
    NodeId bound = p.next_id();
    VL_TRY_STATUS(parse_range_bound(p));
    if (peek_pat_range_limits(p)) {
      return parse_range_rest(p, bound);
    }
    return ok_status();
  }
  if (look.peek(Kw{"ref"}) || look.peek(Kw{"mut"}) || p.peek(Kw{"self"}) || ident) {
    return parse_pat_ident(p);
  }
  if (look.peek(Punct{"&"})) {
    NodeId node = p.open(NodeKind::PatReference);
    (void)p.eat_punct('&');
    if (p.eat(Kw{"mut"})) {
      p.set_flag(node, kFlagMut);
    }
    VL_TRY_STATUS(parse_pat_single(p));
    p.close(node);
    return ok_status();
  }
  if (look.peek(kParen)) {
    return parse_pat_paren_or_tuple(p);
  }
  if (look.peek(kBracket)) {
    NodeId node = p.open(NodeKind::PatSlice);
    VL_TRY(auto group, p.parse_group(Delim::Bracket));
    VL_TRY_STATUS(parse_pat_list(group.first));
    p.close(node);
    return ok_status();
  }
  if (look.peek(Punct{".."}) && !p.peek(Punct{"..."})) {
    if (p.peek(Punct{"..="})) {
      return parse_range_rest(p, kNoNode);
    }
    // The stream past the `..`, to look at what follows it.
    ParseStream after(p);
    after.advance_past(after.index_ahead(0) + 2);
    if (peek_range_bound(after)) {
      return parse_range_rest(p, kNoNode);
    }
    NodeId node = p.open(NodeKind::PatRest);
    (void)p.eat_op("..");
    p.close(node);
    return ok_status();
  }
  return look.error();
}

// `|`? pat (`|` pat)*, e.g. `| Some(0) | None`
auto parse_pat_multi(Parser& p) -> Status {
  auto peek_vert = [&] {
    return p.peek(Punct{"|"}) && !p.peek(Punct{"||"}) && !p.peek(Punct{"|="});
  };
  NodeId node = kNoNode;
  if (peek_vert()) {
    node = p.open(NodeKind::PatOr);
    (void)p.eat_punct('|');
  }
  NodeId first = p.next_id();
  VL_TRY_STATUS(parse_pat_single(p));
  if (node == kNoNode && !peek_vert()) {
    return ok_status();
  }
  if (node == kNoNode) {
    node = p.wrap(first, NodeKind::PatOr);
  }
  while (peek_vert()) {
    (void)p.eat_punct('|');
    VL_TRY_STATUS(parse_pat_single(p));
  }
  p.close(node);
  return ok_status();
}

}  // namespace vl
