// Generic parameters and where clauses: parsing, then printing.
#include "syntax/generics.h"

#include "syntax/expr.h"
#include "syntax/grammar.h"

namespace vl {
namespace {

// Bounds after `T:` up to one of the tokens that end the list, appended to
// `bounds`; each is parsed where the list keeps it.
template <class Stop>
auto parse_bound_list_into(ParseStream& in, Punctuated<TypeParamBound>& bounds, Stop&& stop)
    -> Status {
  // The list may be empty and may end in a plus: for `T: A + >` the loop parses `A`, keeps the
  // `+`, then stop sees `>`. The end token is left for the caller.
  while (!in.is_empty() && !stop(in)) {
    // The slot is added before parsing, so a failed parse leaves an unfinished bound at the end of
    // the list; callers pass the error on.
    VL_TRY_STATUS(parse_type_param_bound_into(in, bounds.values.emplace_back()));
    std::optional<Span> plus = in.eat_punct('+');
    if (!plus) {
      break;
    }
    bounds.push_punct(*plus);
  }
  return ok_status();
}

// Serves both the clause and the bounds of one predicate. A lone `:` ends the list but `::` does
// not, since a path such as `::m::Trait` may start a bound; both begin with a colon, hence the
// second peek.
auto ends_where_list(const ParseStream& in) -> bool {
  return in.peek(kBrace) || in.peek(Punct{","}) || in.peek(Punct{";"}) ||
         (in.peek(Punct{":"}) && !in.peek(Punct{"::"})) || in.peek(Punct{"="});
}

// `=` ends the bounds because it starts the default, as in `T: Copy = u8`.
auto ends_type_param_bounds(const ParseStream& in) -> bool {
  return in.peek(Punct{","}) || in.peek(Punct{">"}) || in.peek(Punct{"="});
}

// attrs `const` ident `:` type (`=` const_argument)?
auto parse_const_param_into(ParseStream& in, ConstParam& node) -> Status {
  VL_TRY_STATUS(parse_outer_attributes_into(in, node.attrs));
  VL_TRY(node.const_token, in.expect(Kw{"const"}));
  VL_TRY_STATUS(in.parse_ident_into(node.ident));
  VL_TRY(node.colon_token, in.expect_punct(':'));
  VL_TRY_STATUS(parse_type_into(in, true, node.ty));
  if (auto eq = in.eat_punct('=')) {
    node.eq_token = *eq;
    // parse_expr would not do here: it runs on until a comma or semicolon, so in `const N: usize =
    // 3>` it would take the closing `>` too.
    VL_TRY(Expr value, parse_const_argument(in));
    node.default_ = box(std::move(value));
  }
  return ok_status();
}

// attrs ident (`:` bounds)? (`=` type)?
auto parse_type_param_into(ParseStream& in, TypeParam& node) -> Status {
  VL_TRY_STATUS(parse_outer_attributes_into(in, node.attrs));
  // `_` takes no bounds and no default: this returns right after the name, so in `<_: Copy>` the
  // caller finds `:` where it wants `,` or `>` and fails.
  if (in.peek(Kw{"_"})) {
    return in.parse_any_ident_into(node.ident);
  }
  VL_TRY_STATUS(in.parse_ident_into(node.ident));
  if (in.peek(Punct{":"}) && !in.peek(Punct{"::"})) {
    // The colon is kept even if no bound follows, so `T:` prints back with it.
    node.colon_token = in.eat_punct(':');
    VL_TRY_STATUS(parse_bound_list_into(in, node.bounds, ends_type_param_bounds));
  }
  if (auto eq = in.eat_punct('=')) {
    node.eq_token = *eq;
    VL_TRY_STATUS(parse_type_into(in, true, node.default_.emplace()));
  }
  return ok_status();
}

// A new parameter of kind `kind` (an index of GenericParam::Kind) at the
// end of `params`.
VL_NOINLINE auto append_param(std::vector<GenericParam>& params, size_t kind) -> GenericParam& {
  // No branch below handles LifetimeParam: a new GenericParam has to hold that one already. The
  // returned reference lasts until `params` grows beyond its capacity.
  GenericParam& param = params.emplace_back();
  if (kind == GenericParam::Kind::kIndexOf<TypeParam>) {
    param.kind.emplace<TypeParam>();
  } else if (kind == GenericParam::Kind::kIndexOf<ConstParam>) {
    param.kind.emplace<ConstParam>();
  }
  return param;
}

}  // namespace

// attrs ident (`:` bounds)? (`=` type)?
// e.g. `#[vorlin(may_borrow)] T: Clone + 'a = u8`
auto parse_type_param(ParseStream& in) -> Parsed<TypeParam> {
  TypeParam node;
  VL_TRY_STATUS(parse_type_param_into(in, node));
  return node;
}

// (`<` (param `,`)* param? `>`)?
// e.g. `<'a, T: Copy, const N: usize = 3>`
// Each parameter is parsed where the list keeps it, its kind told by the
// token after its attributes.
auto parse_generics_into(ParseStream& in, Generics& node) -> Status {
  if (!in.peek(Punct{"<"})) {
    return ok_status();
  }
  node.lt_token = in.eat_punct('<');
  // Room for every parameter, so that none is moved.
  node.params.values.reserve(in.count_angle_commas() + 1);
  while (!in.peek(Punct{">"})) {
    // `ahead` looks past the attributes while `in` stays before them, because the parameter parser
    // chosen below reads them from `in` into its own node.
    ParseStream ahead = in.peek(Punct{"#"}) ? skip_outer_attributes(in, nullptr) : in.fork();
    Lookahead look = ahead.lookahead();
    size_t kind = 0;
    if (look.peek(kLifetime)) {
      kind = GenericParam::Kind::kIndexOf<LifetimeParam>;
    } else if (look.peek(kIdent) || ahead.peek(Kw{"_"})) {
      kind = GenericParam::Kind::kIndexOf<TypeParam>;
    } else if (look.peek(Kw{"const"})) {
      kind = GenericParam::Kind::kIndexOf<ConstParam>;
    } else {
      // A fault in the attributes comes first.
      std::vector<Attribute> attrs;
      // Reads the attributes from `in` just for their error; the vector is dropped. If they parse,
      // the error returned is about the token after them.
      VL_TRY_STATUS(parse_outer_attributes_into(in, attrs));
      return look.error();
    }
    GenericParam& param = append_param(node.params.values, kind);
    if (auto* lifetime = vl::get_if<LifetimeParam>(&param.kind)) {
      VL_TRY_STATUS(parse_lifetime_param_into(in, *lifetime));
    } else if (auto* type = vl::get_if<TypeParam>(&param.kind)) {
      VL_TRY_STATUS(parse_type_param_into(in, *type));
    } else {
      VL_TRY_STATUS(parse_const_param_into(in, vl::get<ConstParam>(param.kind)));
    }
    // `<T>` and `<T,>` both pass: after `T` either `>` ends the loop here, or the comma is kept
    // and the loop condition sees `>`. In `<T U>` the comma is missing and expect_punct fails.
    if (in.peek(Punct{">"})) {
      break;
    }
    VL_TRY(Span comma, in.expect_punct(','));
    node.params.push_punct(comma);
  }
  VL_TRY(node.gt_token, in.expect_punct('>'));
  return ok_status();
}

auto parse_generics(ParseStream& in) -> Parsed<Generics> {
  Generics node;
  VL_TRY_STATUS(parse_generics_into(in, node));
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
  VL_TRY_STATUS(parse_type_into(in, true, node.bounded_ty));
  VL_TRY(node.colon_token, in.expect_punct(':'));
  // For `T: A + B, U: C` this stops at the comma, which stays unread for parse_where_clause_into
  // to store between predicates.
  VL_TRY_STATUS(parse_bound_list_into(in, node.bounds, ends_where_list));
  return WherePredicate{std::move(node)};
}

// (`where` (predicate `,`)* predicate?)?
// into `clause`, which is empty; it stays empty without `where`.
auto parse_where_clause_into(ParseStream& in, std::optional<WhereClause>& clause) -> Status {
  std::optional<Span> where_token = in.eat(Kw{"where"});
  if (!where_token) {
    return ok_status();
  }
  WhereClause& node = clause.emplace();
  node.where_token = *where_token;
  // `where {` gives a clause with no predicates, not an empty optional, so the keyword is printed
  // back.
  while (!in.is_empty() && !ends_where_list(in)) {
    VL_TRY(WherePredicate pred, parse_where_predicate(in));
    node.predicates.push(std::move(pred));
    if (!in.peek(Punct{","})) {
      break;
    }
    node.predicates.push_punct(*in.eat_punct(','));
  }
  return ok_status();
}

auto parse_where_clause(ParseStream& in) -> Parsed<std::optional<WhereClause>> {
  std::optional<WhereClause> clause;
  VL_TRY_STATUS(parse_where_clause_into(in, clause));
  return clause;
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
  // Bounds are written whether or not colon_token is set, so a node built by hand needs the colon
  // set along with its bounds.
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
    // Two stars: default_ is an optional holding a Box here, unlike the plain type in TypeParam.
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
  // lt_token decides for the whole list: without it even filled params are not written, so
  // generics built by hand must set it. A where clause is printed through its own overload.
  if (!node.lt_token) {
    return;
  }
  print_punct('<', *node.lt_token, out);
  print_separated(node.params, ',', out);
  // If gt_token is unset, the closing `>` borrows the span of `<`.
  print_punct('>', node.gt_token.value_or(*node.lt_token), out);
}

}  // namespace vl
