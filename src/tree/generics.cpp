// Bounds, binders, generic parameters and where clauses.
#include "tree/grammar_detail.h"

namespace vl {
namespace {

// lifetime | ident, in a capture list
auto parse_capture_param(Parser& p) -> Status {
  Lookahead look = p.lookahead();
  if (look.peek(kLifetime)) {
    VL_TRY_STATUS(p.lifetime_node());
    return ok_status();
  }
  // `Self` is tested on the parser itself because it is a keyword, which the plain identifier test
  // just before it does not cover.
  if (look.peek(kIdent) || p.peek(Kw{"Self"})) {
    VL_TRY_STATUS(p.any_ident_node());
    return ok_status();
  }
  return look.error();
}

// `use` `<` (lifetime | ident) (`,` ...)* `,`? `>`
auto parse_precise_capture(Parser& p) -> Status {
  // parse_type_param_bound has already seen `use` and `<`, so the result of eating `use` is not
  // checked. parse_angle_list closes the node.
  NodeId node = p.open(NodeKind::PreciseCapture);
  p.eat(Kw{"use"});
  VL_TRY_STATUS(p.expect_punct('<'));
  return parse_angle_list(p, node, parse_capture_param);
}

// `(` trait_bound `)`
VL_NOINLINE auto parse_paren_bound(Parser& p) -> Status {
  // The node is opened before the group is entered, so it spans the parentheses, and the bound
  // inside fills this same node instead of nesting a second TraitBound.
  NodeId node = p.open(NodeKind::TraitBound);
  p.set_flag(node, kFlagParen);
  VL_TRY(auto group, p.parse_group(Delim::Paren));
  VL_TRY_STATUS(parse_trait_bound_into(group.first, node));
  // Just one bound may stand in the parentheses: in `(Clone + Copy)` the `+` is left over and
  // fails here.
  VL_TRY_STATUS(group.first.expect_end());
  p.close(node);
  return ok_status();
}

// `async` is a modifier when a bound follows it, else a path of 2015.
auto peek_async_modifier(const ParseStream& in) -> bool {
  return in.peek(Kw{"async"}) && (in.peek_any_ident(1) || in.peek2(Punct{"::"}) ||
                                  in.peek2(Punct{"?"}) || in.peek2(Punct{"!"}));
}

// Bounds after `T:` up to a token that `stop` accepts, into the open node
// `owner`.
auto parse_bound_list(Parser& p, NodeId owner, auto(*stop)(const ParseStream&)->bool) -> Status {
  bool trailing = false;
  // `stop` is asked before each bound, so an empty list as in `T:` is accepted. With `T: A + ,`
  // the `+` sets `trailing`, then `,` ends the loop and the owner is flagged.
  while (!p.is_empty() && !stop(p)) {
    trailing = false;
    VL_TRY_STATUS(parse_type_param_bound(p));
    if (!p.eat_punct('+')) {
      break;
    }
    trailing = true;
  }
  mark_trailing(p, owner, trailing);
  return ok_status();
}

// Serves both the predicate list and the bounds of one predicate. A lone `:` ends the list but
// `::` does not, since it can begin a bound such as `::std::fmt::Debug`.
auto ends_where_list(const ParseStream& in) -> bool {
  return in.peek(kBrace) || in.peek(Punct{","}) || in.peek(Punct{";"}) ||
         (in.peek(Punct{":"}) && !in.peek(Punct{"::"})) || in.peek(Punct{"="});
}

// The closing `>` is in the same stream as the bounds, not the end of a group, so it has to be
// named here. `=` leaves a default for parse_type_param.
auto ends_type_param_bounds(const ParseStream& in) -> bool {
  return in.peek(Punct{","}) || in.peek(Punct{">"}) || in.peek(Punct{"="});
}

// attrs `const` ident `:` type (`=` const_argument)?
auto parse_const_param(Parser& p) -> Status {
  NodeId node = p.open(NodeKind::ConstParam);
  VL_TRY_STATUS(parse_outer_attributes(p));
  VL_TRY_STATUS(p.expect(Kw{"const"}));
  VL_TRY_STATUS(p.ident_node());
  VL_TRY_STATUS(p.expect_punct(':'));
  VL_TRY_STATUS(parse_type(p));
  if (p.eat_punct('=')) {
    p.set_flag(node, kFlagDefault);
    // A full expression would take the list's closing `>` as a comparison, so in `const N: usize =
    // 3>` only the restricted argument form is read.
    VL_TRY_STATUS(parse_const_argument(p));
  }
  p.close(node);
  return ok_status();
}

}  // namespace

// attrs lifetime (`:` lifetime (`+` lifetime)*)?
// e.g. `'a: 'b + 'c`
auto parse_lifetime_param(Parser& p) -> Status {
  NodeId node = p.open(NodeKind::LifetimeParam);
  VL_TRY_STATUS(parse_outer_attributes(p));
  VL_TRY_STATUS(p.lifetime_node());
  if (p.peek(Punct{":"}) && !p.peek(Punct{"::"})) {
    // Set before any bound is read, so that `'a:` with no bounds stays distinct from a bare `'a`.
    p.set_flag(node, kFlagColon);
    p.eat_punct(':');
    bool trailing = false;
    while (!p.is_empty() && !p.peek(Punct{","}) && !p.peek(Punct{">"})) {
      trailing = false;
      VL_TRY_STATUS(p.lifetime_node());
      if (!p.eat_punct('+')) {
        break;
      }
      trailing = true;
    }
    mark_trailing(p, node, trailing);
  }
  p.close(node);
  return ok_status();
}

// `for` `<` (lifetime_param `,`)* lifetime_param? `>`
// e.g. `for<'a, 'b>`
auto parse_bound_lifetimes(Parser& p) -> Status {
  NodeId node = p.open(NodeKind::BoundLifetimes);
  VL_TRY_STATUS(p.expect(Kw{"for"}));
  VL_TRY_STATUS(p.expect_punct('<'));
  return parse_angle_list(p, node, parse_lifetime_param);
}

// `for<..>`? (`~`? `const`)? `async`? (`?` | `!`)? path
// e.g. `?Sized`, `for<'a> Fn(&'a u8) -> u8`, `~const Drop`
auto parse_trait_bound_into(Parser& p, NodeId node) -> Status {
  // The modifiers are tried in one fixed order, each at most once. `node` is left open for the
  // caller, because parse_paren_bound still has to take in the closing parenthesis.
  if (p.peek(Kw{"for"})) {
    VL_TRY_STATUS(parse_bound_lifetimes(p));
  }
  if (p.peek(Punct{"~"})) {
    p.eat_punct('~');
    // `~const Drop` ends up with both kFlagTilde and kFlagConst, plain `const Drop` with
    // kFlagConst alone.
    p.set_flag(node, kFlagTilde);
    VL_TRY_STATUS(p.expect(Kw{"const"}));
    p.set_flag(node, kFlagConst);
  } else if (p.eat(Kw{"const"})) {
    p.set_flag(node, kFlagConst);
  }
  // Tested before `?` and `!` are eaten, since the test looks for them behind `async`.
  if (peek_async_modifier(p)) {
    p.eat(Kw{"async"});
    p.set_flag(node, kFlagAsync);
  }
  if (p.eat_punct('?')) {
    p.set_flag(node, kFlagMaybe);
  } else if (p.eat_punct('!')) {
    p.set_flag(node, kFlagNegative);
  }
  return parse_path(p, false);
}

auto parse_trait_bound(Parser& p) -> Status {
  NodeId node = p.open(NodeKind::TraitBound);
  VL_TRY_STATUS(parse_trait_bound_into(p, node));
  p.close(node);
  return ok_status();
}

// lifetime | `use<..>` | trait_bound | `(` trait_bound `)`
auto parse_type_param_bound(Parser& p) -> Status {
  // Bounds recurse through the types in a path's generic arguments, as in `A<dyn B<dyn C>>`. The
  // guard must stay a local of the whole call so that it covers every branch below.
  DepthGuard guard(p);
  if (!guard.ok()) {
    return guard.error();
  }
  if (p.peek(kLifetime)) {
    VL_TRY_STATUS(p.lifetime_node());
    return ok_status();
  }
  if (p.peek(Kw{"use"}) && p.peek2(Punct{"<"})) {
    return parse_precise_capture(p);
  }
  if (p.peek(kParen)) {
    return parse_paren_bound(p);
  }
  return parse_trait_bound(p);
}

auto parse_bounds_multiple(Parser& p, bool allow_plus, NodeId owner) -> Status {
  while (true) {
    VL_TRY_STATUS(parse_type_param_bound(p));
    // Without `allow_plus` a `+` is left unread for the caller, so exactly one bound is taken.
    if (!(allow_plus && p.peek(Punct{"+"}))) {
      break;
    }
    p.eat_punct('+');
    // There is no stop set here: after a `+`, the list goes on only if the next token can begin a
    // bound. For `A + >` the `+` is eaten and the owner is marked as trailing.
    if (!(p.peek_any_ident() || p.peek(Punct{"::"}) || p.peek(Punct{"?"}) || p.peek(kLifetime) ||
          p.peek(kParen) || p.peek(Punct{"~"}) || p.peek(Punct{"!"}))) {
      p.set_flag(owner, kFlagTrailing);
      break;
    }
  }
  return ok_status();
}

auto parse_bounds(Parser& p) -> Status {
  // Unlike parse_bounds_multiple, this accepts zero bounds, and with no owner node a final `+` is
  // consumed without being recorded.
  while (p.peek_any_ident() || p.peek(Punct{"::"}) || p.peek(Punct{"?"}) || p.peek(kLifetime) ||
         p.peek(kParen) || p.peek(Punct{"~"}) || p.peek(Punct{"!"})) {
    VL_TRY_STATUS(parse_type_param_bound(p));
    if (!p.eat_punct('+')) {
      break;
    }
  }
  return ok_status();
}

// attrs ident (`:` bounds)? (`=` type)?
// e.g. `#[vorlin(may_borrow)] T: Clone + 'a = u8`
auto parse_type_param(Parser& p) -> Status {
  NodeId node = p.open(NodeKind::TypeParam);
  VL_TRY_STATUS(parse_outer_attributes(p));
  // A `_` parameter takes neither bounds nor a default, so in `<_: A>` the `:` is left and
  // parse_angle_list fails on it.
  if (p.peek(Kw{"_"})) {
    VL_TRY_STATUS(p.any_ident_node());
    p.close(node);
    return ok_status();
  }
  VL_TRY_STATUS(p.ident_node());
  if (p.peek(Punct{":"}) && !p.peek(Punct{"::"})) {
    p.set_flag(node, kFlagColon);
    p.eat_punct(':');
    VL_TRY_STATUS(parse_bound_list(p, node, ends_type_param_bounds));
  }
  if (p.eat_punct('=')) {
    p.set_flag(node, kFlagDefault);
    VL_TRY_STATUS(parse_type(p));
  }
  p.close(node);
  return ok_status();
}

// One generic parameter, its kind told by the token after its attributes.
auto parse_generic_param(Parser& p) -> Status {
  // Only the copy moves past the attributes. The chosen function starts again from `p`, so that
  // the attributes become children of the parameter's own node.
  ParseStream ahead = p.peek(Punct{"#"}) ? skip_outer_attributes(p) : p.fork();
  Lookahead look = ahead.lookahead();
  if (look.peek(kLifetime)) {
    return parse_lifetime_param(p);
  }
  if (look.peek(kIdent) || ahead.peek(Kw{"_"})) {
    return parse_type_param(p);
  }
  if (look.peek(Kw{"const"})) {
    return parse_const_param(p);
  }
  // A fault in the attributes comes first.
  VL_TRY_STATUS(parse_outer_attributes(p));
  return look.error();
}

// (`<` (param `,`)* param? `>`)?
// e.g. `<'a, T: Copy, const N: usize = 3>`; the kind of each parameter is
// told by the token after its attributes.
auto parse_generics(Parser& p) -> Status {
  NodeId node = p.open(NodeKind::Generics);
  // The node exists even without `<`, so parse_derive_input always gets a Generics child. An empty
  // `<>` is accepted too.
  if (!p.peek(Punct{"<"})) {
    p.close(node);
    return ok_status();
  }
  p.eat_punct('<');
  return parse_angle_list(p, node, parse_generic_param);
}

// lifetime `:` lifetimes  |  `for<..>`? type `:` bounds
// e.g. `'a: 'b`, `for<'x> &'x T: Trait`
auto parse_where_predicate(Parser& p) -> Status {
  if (p.peek(kLifetime) && p.peek2(Punct{":"})) {
    NodeId node = p.open(NodeKind::PredicateLifetime);
    VL_TRY_STATUS(p.lifetime_node());
    p.eat_punct(':');
    bool trailing = false;
    // ends_where_list lets `::` through for paths. The extra `:` test stops there as well, because
    // a lifetime bound cannot begin with it.
    while (!p.is_empty() && !ends_where_list(p) && !p.peek(Punct{":"})) {
      trailing = false;
      VL_TRY_STATUS(p.lifetime_node());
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
  NodeId node = p.open(NodeKind::PredicateType);
  // A leading `for<..>` is taken here, before the type, so in `for<'a> fn(&'a u8): Trait` the
  // binder belongs to the predicate.
  if (p.peek(Kw{"for"})) {
    VL_TRY_STATUS(parse_bound_lifetimes(p));
  }
  VL_TRY_STATUS(parse_type(p));
  VL_TRY_STATUS(p.expect_punct(':'));
  VL_TRY_STATUS(parse_bound_list(p, node, ends_where_list));
  p.close(node);
  return ok_status();
}

// (`where` (predicate `,`)* predicate?)?; no node without `where`.
auto parse_where_clause(Parser& p) -> Status {
  if (!p.peek(Kw{"where"})) {
    return ok_status();
  }
  NodeId node = p.open(NodeKind::WhereClause);
  p.eat(Kw{"where"});
  bool trailing = false;
  // A bare `where` is valid. The `{` or `;` that ends the clause stays unread for the item's body.
  while (!p.is_empty() && !ends_where_list(p)) {
    trailing = false;
    VL_TRY_STATUS(parse_where_predicate(p));
    if (!p.peek(Punct{","})) {
      break;
    }
    p.eat_punct(',');
    trailing = true;
  }
  mark_trailing(p, node, trailing);
  p.close(node);
  return ok_status();
}

auto parse_angle_list(Parser& p, NodeId node, ParseFn one) -> Status {
  bool trailing = false;
  // Testing for `>` first admits an empty list and a final comma: `<'a, 'b,>` leaves the loop with
  // `trailing` true, `<'a, 'b>` through the break with it false.
  while (!p.peek(Punct{">"})) {
    trailing = false;
    VL_TRY_STATUS(one(p));
    if (p.peek(Punct{">"})) {
      break;
    }
    VL_TRY_STATUS(p.expect_punct(','));
    trailing = true;
  }
  VL_TRY_STATUS(p.expect_punct('>'));
  mark_trailing(p, node, trailing);
  // Closed after `>` so the node covers the bracket; callers must not close it again.
  p.close(node);
  return ok_status();
}

auto parse_terminated(Parser& content, NodeId node, ParseFn one, bool trailing) -> Status {
  // The end of the group ends the list, so no closing token is looked for. If a caller has read
  // `A,` of `(A,)` and passes `trailing` as true, the loop is skipped and the flag is still set.
  // The node stays open for the caller to close.
  while (!content.is_empty()) {
    trailing = false;
    VL_TRY_STATUS(one(content));
    if (content.is_empty()) {
      break;
    }
    VL_TRY_STATUS(content.expect_punct(','));
    trailing = true;
  }
  mark_trailing(content, node, trailing);
  return ok_status();
}

}  // namespace vl
