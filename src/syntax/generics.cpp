// Generic parameters and where clauses: parsing, then printing.
#include "syntax/generics.h"

#include "syntax/expr.h"
#include "syntax/grammar.h"

namespace vl {
namespace {

// Bounds after `T:` up to one of the tokens that end the list.
template <class Stop>
auto parse_bound_list(ParseStream& in, Stop&& stop) -> Parsed<Punctuated<TypeParamBound>> {
  Punctuated<TypeParamBound> bounds;
  while (!in.is_empty() && !stop(in)) {
    VL_TRY(TypeParamBound bound, parse_type_param_bound(in));
    bounds.push(std::move(bound));
    if (!in.peek(Punct{"+"})) {
      break;
    }
    bounds.push_punct(*in.eat_punct('+'));
  }
  return bounds;
}

auto ends_where_list(const ParseStream& in) -> bool {
  return in.peek(kBrace) || in.peek(Punct{","}) || in.peek(Punct{";"}) ||
         (in.peek(Punct{":"}) && !in.peek(Punct{"::"})) || in.peek(Punct{"="});
}

// `const` ident `:` type (`=` const_argument)?
auto parse_const_param(ParseStream& in, std::vector<Attribute> attrs) -> Parsed<ConstParam> {
  ConstParam node;
  node.attrs = std::move(attrs);
  VL_TRY(node.const_token, in.expect(Kw{"const"}));
  VL_TRY_STATUS(in.parse_ident_into(node.ident));
  VL_TRY(node.colon_token, in.expect_punct(':'));
  VL_TRY(node.ty, parse_type(in));
  if (auto eq = in.eat_punct('=')) {
    node.eq_token = *eq;
    VL_TRY(Expr value, parse_const_argument(in));
    node.default_ = box(std::move(value));
  }
  return node;
}

auto parse_type_param_after_attrs(ParseStream& in, std::vector<Attribute> attrs)
    -> Parsed<TypeParam> {
  TypeParam node;
  node.attrs = std::move(attrs);
  if (in.peek(Kw{"_"})) {
    VL_TRY_STATUS(in.parse_any_ident_into(node.ident));
    return node;
  }
  VL_TRY_STATUS(in.parse_ident_into(node.ident));
  if (in.peek(Punct{":"}) && !in.peek(Punct{"::"})) {
    node.colon_token = in.eat_punct(':');
    VL_TRY(node.bounds, parse_bound_list(in, [](const ParseStream& s) {
             return s.peek(Punct{","}) || s.peek(Punct{">"}) || s.peek(Punct{"="});
           }));
  }
  if (auto eq = in.eat_punct('=')) {
    node.eq_token = *eq;
    VL_TRY(node.default_, parse_type(in));
  }
  return node;
}

}  // namespace

// attrs ident (`:` bounds)? (`=` type)?
// e.g. `#[vorlin(may_borrow)] T: Clone + 'a = u8`
auto parse_type_param(ParseStream& in) -> Parsed<TypeParam> {
  VL_TRY(std::vector<Attribute> attrs, parse_outer_attributes(in));
  return parse_type_param_after_attrs(in, std::move(attrs));
}

// (`<` (param `,`)* param? `>`)?
// e.g. `<'a, T: Copy, const N: usize = 3>`
auto parse_generics(ParseStream& in) -> Parsed<Generics> {
  Generics node;
  if (!in.peek(Punct{"<"})) {
    return node;
  }
  node.lt_token = in.eat_punct('<');
  while (!in.peek(Punct{">"})) {
    VL_TRY(std::vector<Attribute> attrs, parse_outer_attributes(in));
    Lookahead look = in.lookahead();
    if (look.peek(kLifetime)) {
      VL_TRY(LifetimeParam param, parse_lifetime_param(in));
      param.attrs = std::move(attrs);
      node.params.values.emplace_back(std::move(param));
    } else if (look.peek(kIdent) || in.peek(Kw{"_"})) {
      VL_TRY(TypeParam param, parse_type_param_after_attrs(in, std::move(attrs)));
      node.params.values.emplace_back(std::move(param));
    } else if (look.peek(Kw{"const"})) {
      VL_TRY(ConstParam param, parse_const_param(in, std::move(attrs)));
      node.params.values.emplace_back(std::move(param));
    } else {
      return look.error();
    }
    if (in.peek(Punct{">"})) {
      break;
    }
    VL_TRY(Span comma, in.expect_punct(','));
    node.params.push_punct(comma);
  }
  VL_TRY(node.gt_token, in.expect_punct('>'));
  return node;
}

// lifetime `:` lifetimes  |  `for<..>`? type `:` bounds
// e.g. `'a: 'b`, `for<'x> &'x T: Trait`
auto parse_where_predicate(ParseStream& in) -> Parsed<WherePredicate> {
  if (in.peek(kLifetime) && in.peek2(Punct{":"})) {
    PredicateLifetime node;
    VL_TRY_STATUS(in.parse_lifetime_into(node.lifetime));
    node.colon_token = *in.eat_punct(':');
    while (!in.is_empty() && !ends_where_list(in) && !in.peek(Punct{":"})) {
      VL_TRY(Lifetime lt, in.parse_lifetime());
      node.bounds.push(std::move(lt));
      if (!in.peek(Punct{"+"})) {
        break;
      }
      node.bounds.push_punct(*in.eat_punct('+'));
    }
    return WherePredicate{std::move(node)};
  }
  PredicateType node;
  if (in.peek(Kw{"for"})) {
    VL_TRY(node.lifetimes, parse_bound_lifetimes(in));
  }
  VL_TRY(node.bounded_ty, parse_type(in));
  VL_TRY(node.colon_token, in.expect_punct(':'));
  VL_TRY(node.bounds, parse_bound_list(in, ends_where_list));
  return WherePredicate{std::move(node)};
}

// (`where` (predicate `,`)* predicate?)?
auto parse_where_clause(ParseStream& in) -> Parsed<std::optional<WhereClause>> {
  if (!in.peek(Kw{"where"})) {
    return std::optional<WhereClause>();
  }
  WhereClause node;
  node.where_token = *in.eat(Kw{"where"});
  while (!in.is_empty() && !ends_where_list(in)) {
    VL_TRY(WherePredicate pred, parse_where_predicate(in));
    node.predicates.push(std::move(pred));
    if (!in.peek(Punct{","})) {
      break;
    }
    node.predicates.push_punct(*in.eat_punct(','));
  }
  return std::optional<WhereClause>(std::move(node));
}

// ---- Printing ----

void to_tokens(const TypeParam& node, TokenStream& out) {
  for (const Attribute& a : node.attrs) {
    to_tokens(a, out);
  }
  to_tokens(node.ident, out);
  if (node.colon_token) {
    print_punct(':', *node.colon_token, out);
  }
  print_separated(node.bounds, '+', out);
  if (node.eq_token) {
    print_punct('=', *node.eq_token, out);
  }
  if (node.default_) {
    to_tokens(*node.default_, out);
  }
}

void to_tokens(const ConstParam& node, TokenStream& out) {
  for (const Attribute& a : node.attrs) {
    to_tokens(a, out);
  }
  print_kw("const", node.const_token, out);
  to_tokens(node.ident, out);
  print_punct(':', node.colon_token, out);
  to_tokens(node.ty, out);
  if (node.eq_token) {
    print_punct('=', *node.eq_token, out);
  }
  if (node.default_) {
    to_tokens(**node.default_, out);
  }
}

void to_tokens(const GenericParam& node, TokenStream& out) {
  vl::visit([&out](const auto& p) { to_tokens(p, out); }, node.kind);
}

void to_tokens(const WherePredicate& node, TokenStream& out) {
  if (const auto* lt = vl::get_if<PredicateLifetime>(&node.kind)) {
    to_tokens(lt->lifetime, out);
    print_punct(':', lt->colon_token, out);
    print_separated(lt->bounds, '+', out);
    return;
  }
  const auto& ty = vl::get<PredicateType>(node.kind);
  if (ty.lifetimes) {
    to_tokens(*ty.lifetimes, out);
  }
  to_tokens(ty.bounded_ty, out);
  print_punct(':', ty.colon_token, out);
  print_separated(ty.bounds, '+', out);
}

void to_tokens(const WhereClause& node, TokenStream& out) {
  print_kw("where", node.where_token, out);
  print_separated(node.predicates, ',', out);
}

void to_tokens(const Generics& node, TokenStream& out) {
  if (!node.lt_token) {
    return;
  }
  print_punct('<', *node.lt_token, out);
  print_separated(node.params, ',', out);
  print_punct('>', node.gt_token.value_or(*node.lt_token), out);
}

}  // namespace vl
