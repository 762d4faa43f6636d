// Paths, generic arguments, qualified paths and return types.
#include "tree/grammar.h"
#include "tree/grammar_detail.h"

namespace vl {

// A Path node whose segments carry no generic arguments: `a::b`.
auto is_mod_style_path(const Tree& tree, NodeId path) -> bool {
  for (NodeId seg : tree.children(path)) {
    if (tree.end(seg) != seg + 2) {
      return false;
    }
  }
  return true;
}

namespace {

auto parse_generic_argument(Parser& p) -> Status;

// A literal, `-` literal, `true`/`false` or a block: a generic argument
// (or an associated constant's value) that is a const argument. `-true` is
// not one here: it is read as a type, and refused.
auto peek_const_generic_argument(const ParseStream& in) -> bool {
  return in.peek(kLiteral) || in.peek(kBrace) || in.peek(Kw{"true"}) || in.peek(Kw{"false"}) ||
         (in.peek(Punct{"-"}) && in.peek2(kLiteral));
}

// `Item = X`, `N = 3`, `Item: Bound` once `Item<..>` was read as the type
// `ty`; else the type itself. The type is taken back and its name and
// arguments read again under the argument's own node from `start`, the
// parser as it stood before the type.
VL_NOINLINE auto finish_generic_argument(Parser& p, const Parser& start,
                                         const TreeBuilder::Mark& mark, NodeId ty) -> Status {
  const Tree& tree = p.tree();
  bool is_name = false;
  bool has_args = false;
  if (tree.kind(ty) == NodeKind::TypePath && tree.kind(ty + 1) == NodeKind::Path) {
    NodeId path = ty + 1;
    NodeId seg = path + 1;
    is_name = !tree.has(path, kFlagLeadingColon) && tree.end(path) == tree.end(seg);
    if (is_name && tree.end(seg) != seg + 2) {
      has_args = true;
      is_name = tree.kind(seg + 2) != NodeKind::ParenArgs;
    }
  }
  bool is_eq = p.peek(Punct{"="}) && !p.peek(Punct{"=="});
  bool is_colon = p.peek(Punct{":"}) && !p.peek(Punct{"::"});
  if (!is_name || !(is_eq || is_colon)) {
    return ok_status();
  }
  p.rewind(mark);
  Parser head = start;
  NodeId node = head.open(NodeKind::AssocType);
  head.token_node(NodeKind::Ident);
  if (has_args) {
    VL_TRY_STATUS(parse_angle_args(head, head.peek(Punct{"::"})));
  }
  p.advance_to(head);
  if (is_eq) {
    p.eat_punct('=');
    if (peek_const_generic_argument(p)) {
      p.set_kind(node, NodeKind::AssocConst);
      NodeId arg = p.open(NodeKind::ConstArg);
      VL_TRY_STATUS(parse_const_argument(p));
      p.close(arg);
    } else {
      VL_TRY_STATUS(parse_type(p));
    }
    p.close(node);
    return ok_status();
  }
  p.set_kind(node, NodeKind::Constraint);
  p.eat_punct(':');
  bool trailing = false;
  while (!p.is_empty() && !p.peek(Punct{","}) && !p.peek(Punct{">"})) {
    trailing = false;
    VL_TRY_STATUS(parse_type_param_bound(p));
    if (!p.peek(Punct{"+"})) {
      break;
    }
    p.eat_punct('+');
    trailing = true;
  }
  mark_trailing(p, node, trailing);
  p.close(node);
  return ok_status();
}

// `'a` | const argument | type | `Item = X` | `N = 3` | `Item: Bound`
auto parse_generic_argument(Parser& p) -> Status {
  if (p.peek(kLifetime) && !p.peek2(Punct{"+"})) {
    VL_TRY_STATUS(p.lifetime_node());
    return ok_status();
  }
  if (peek_const_generic_argument(p)) {
    NodeId arg = p.open(NodeKind::ConstArg);
    VL_TRY_STATUS(parse_const_argument(p));
    p.close(arg);
    return ok_status();
  }
  TreeBuilder::Mark mark = p.mark();
  Parser start = p.fork();
  NodeId ty = p.next_id();
  VL_TRY_STATUS(parse_type_ambig(p, true));
  if (p.peek(Punct{"="}) || p.peek(Punct{":"})) {
    return finish_generic_argument(p, start, mark, ty);
  }
  return ok_status();
}

// `::`? `(` types `)` return_type
// e.g. `Fn(A, B) -> C`
VL_NOINLINE auto parse_paren_args(Parser& p) -> Status {
  NodeId node = p.open(NodeKind::ParenArgs);
  if (p.eat_op("::")) {
    p.set_flag(node, kFlagTurbofish);
  }
  VL_TRY(auto group, p.parse_group(Delim::Paren));
  VL_TRY_STATUS(parse_terminated(group.first, node, parse_type));
  VL_TRY_STATUS(parse_return_type_no_plus(p));
  p.close(node);
  return ok_status();
}

auto parse_return_type_impl(Parser& p, bool allow_plus) -> Status {
  NodeId node = p.open(NodeKind::ReturnType);
  if (p.eat_op("->")) {
    VL_TRY_STATUS(parse_type_ambig(p, allow_plus));
  }
  p.close(node);
  return ok_status();
}

// segment (`::` segment)*, type or expression style, into the open Path
// node; `count` is increased by their number. A `::` before `(` ends the
// path.
auto parse_segments(Parser& p, bool expr_style, uint32_t& count) -> Status {
  while (true) {
    VL_TRY_STATUS(parse_path_segment(p, expr_style));
    ++count;
    if (!(p.peek(Punct{"::"}) && !p.peek3(kParen))) {
      break;
    }
    p.eat_op("::");
  }
  return ok_status();
}

// `<` type (`as` path)? `>` `::` segment (`::` segment)*
// e.g. `<T as Trait>::Assoc`, `<[u8]>::len`. The QSelf covers `<` type and
// `as` (or `>`); the Path after it covers the trait's segments, `>`, `::`
// and the rest.
VL_NOINLINE auto parse_qself_path(Parser& p, bool expr_style) -> Status {
  DepthGuard guard(p);
  if (!guard.ok()) {
    return guard.error();
  }
  NodeId qself = p.open(NodeKind::QSelf);
  p.eat_punct('<');
  VL_TRY_STATUS(parse_type(p));
  if (p.eat(Kw{"as"})) {
    p.set_flag(qself, kFlagAs);
    p.close(qself);
    NodeId path = p.open(NodeKind::Path);
    if (p.eat_op("::")) {
      p.set_flag(path, kFlagLeadingColon);
    }
    uint32_t position = 0;
    VL_TRY_STATUS(parse_segments(p, false, position));
    p.set_data(qself, position);
    VL_TRY_STATUS(p.expect_punct('>'));
    VL_TRY_STATUS(p.expect_op("::"));
    uint32_t rest = 0;
    VL_TRY_STATUS(parse_segments(p, expr_style, rest));
    p.close(path);
    return ok_status();
  }
  VL_TRY_STATUS(p.expect_punct('>'));
  p.close(qself);
  NodeId path = p.open(NodeKind::Path);
  VL_TRY_STATUS(p.expect_op("::"));
  p.set_flag(path, kFlagLeadingColon);
  uint32_t rest = 0;
  VL_TRY_STATUS(parse_segments(p, expr_style, rest));
  p.close(path);
  return ok_status();
}

// An identifier that is no keyword, or one of the keywords that name a
// path's start.
auto peek_mod_segment(const ParseStream& in) -> bool {
  const Token* t = in.token_ahead(0);
  if (t == nullptr || t->kind != TokenKind::Ident) {
    return false;
  }
  std::string_view word = in.stream().text_of(*t);
  return !is_keyword_any_edition(word) || same_text(word, "super") || same_text(word, "self") ||
         same_text(word, "Self") || same_text(word, "crate");
}

}  // namespace

// `ident`, `ident<args>`, `ident::<args>`, `Fn(A) -> B`; `self`, `super`
// and `crate` take no arguments. Angle brackets without `::` and
// parenthesised arguments belong to type-style paths only.
auto parse_path_segment(Parser& p, bool expr_style) -> Status {
  NodeId seg = p.open(NodeKind::PathSegment);
  std::string_view word = p.ident_text_ahead();
  if (same_text(word, "super") || same_text(word, "self") || same_text(word, "crate")) {
    VL_TRY_STATUS(p.any_ident_node());
    p.close(seg);
    return ok_status();
  }
  if (same_text(word, "Self")) {
    VL_TRY_STATUS(p.any_ident_node());
  } else {
    VL_TRY_STATUS(p.ident_node());
  }
  // Arguments start with `<`, `::` or `(`; most segments have none.
  const Token* next = p.token_ahead(0);
  if (next == nullptr || (next->kind != TokenKind::Punct && next->kind != TokenKind::Open) ||
      (next->kind == TokenKind::Punct && next->ch != '<' && next->ch != ':')) {
    p.close(seg);
    return ok_status();
  }
  if ((!expr_style && p.peek(Punct{"<"}) && !p.peek(Punct{"<="})) ||
      (p.peek(Punct{"::"}) && p.peek3(Punct{"<"}))) {
    VL_TRY_STATUS(parse_angle_args(p, p.peek(Punct{"::"})));
  } else if (!expr_style && (p.peek(kParen) || (p.peek(Punct{"::"}) && p.peek3(kParen)))) {
    VL_TRY_STATUS(parse_paren_args(p));
  }
  p.close(seg);
  return ok_status();
}

// `::`? segment (`::` segment)*
auto parse_path(Parser& p, bool expr_style) -> Status {
  NodeId path = p.open(NodeKind::Path);
  if (p.eat_op("::")) {
    p.set_flag(path, kFlagLeadingColon);
  }
  uint32_t count = 0;
  VL_TRY_STATUS(parse_segments(p, expr_style, count));
  p.close(path);
  return ok_status();
}

// `::`? `<` (argument `,`)* argument? `>`
// e.g. `<'a, T, 3, Item = U>`, `::<u8>`
auto parse_angle_args(Parser& p, bool turbofish) -> Status {
  DepthGuard guard(p);
  if (!guard.ok()) {
    return guard.error();
  }
  NodeId node = p.open(NodeKind::AngleArgs);
  if (turbofish) {
    VL_TRY_STATUS(p.expect_op("::"));
    p.set_flag(node, kFlagTurbofish);
  }
  VL_TRY_STATUS(p.expect_punct('<'));
  return parse_angle_list(p, node, parse_generic_argument);
}

// `::`? ident (`::` ident)*, as in attributes and `pub(in path)`.
auto parse_path_mod_style(Parser& p) -> Status {
  NodeId path = p.open(NodeKind::Path);
  if (p.eat_op("::")) {
    p.set_flag(path, kFlagLeadingColon);
  }
  bool any = false;
  bool trailing = false;
  while (peek_mod_segment(p)) {
    NodeId seg = p.open(NodeKind::PathSegment);
    VL_TRY_STATUS(p.any_ident_node());
    p.close(seg);
    any = true;
    trailing = false;
    if (!p.peek(Punct{"::"})) {
      break;
    }
    p.eat_op("::");
    trailing = true;
  }
  if (!any) {
    return p.expected(kIdent);
  }
  if (trailing) {
    return p.error("expected path segment after `::`");
  }
  p.close(path);
  return ok_status();
}

// `<` type (`as` path)? `>` `::` segment (`::` segment)*  |  path
auto parse_qpath(Parser& p, bool expr_style) -> Status {
  if (!p.peek(Punct{"<"})) {
    return parse_path(p, expr_style);
  }
  return parse_qself_path(p, expr_style);
}

auto parse_return_type(Parser& p) -> Status { return parse_return_type_impl(p, true); }

auto parse_return_type_no_plus(Parser& p) -> Status { return parse_return_type_impl(p, false); }

}  // namespace vl
