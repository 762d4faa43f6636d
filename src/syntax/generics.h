// Generic parameters and where clauses.
#pragma once

#include <optional>
#include <vector>
#include "util/variant.h"

#include "syntax/ty.h"

namespace vl {

// `#[attr] T: Bound + 'a = Default`
struct TypeParam {
  std::vector<Attribute> attrs;
  Ident ident;
  std::optional<Span> colon_token;
  Punctuated<TypeParamBound> bounds;
  std::optional<Span> eq_token;
  std::optional<Type> default_;
  VL_NODE(TypeParam, attrs, ident, colon_token, bounds, eq_token, default_)
};

// `const N: usize = 3`
struct ConstParam {
  std::vector<Attribute> attrs;
  Span const_token;
  Ident ident;
  Span colon_token;
  Type ty;
  std::optional<Span> eq_token;
  std::optional<Box<Expr>> default_;
  VL_NODE(ConstParam, attrs, const_token, ident, colon_token, ty, eq_token, default_)
};

struct GenericParam {
  using Kind = OneOf<LifetimeParam, TypeParam, ConstParam>;
  Kind kind;
  VL_KIND_CONSTRUCTORS(GenericParam)
  VL_KIND_NODE(GenericParam)
};

// `'a: 'b + 'c`
struct PredicateLifetime {
  Lifetime lifetime;
  Span colon_token;
  Punctuated<Lifetime> bounds;
  VL_NODE(PredicateLifetime, lifetime, colon_token, bounds)
};

// `for<'a> T: Bound`
struct PredicateType {
  std::optional<BoundLifetimes> lifetimes;
  Type bounded_ty;
  Span colon_token;
  Punctuated<TypeParamBound> bounds;
  VL_NODE(PredicateType, lifetimes, bounded_ty, colon_token, bounds)
};

struct WherePredicate {
  using Kind = OneOf<PredicateLifetime, PredicateType>;
  Kind kind;
  VL_KIND_CONSTRUCTORS(WherePredicate)
  VL_KIND_NODE(WherePredicate)
};

struct WhereClause {
  Span where_token;
  Punctuated<WherePredicate> predicates;
  VL_NODE(WhereClause, where_token, predicates)
};

// `<'a, T: X, const N: usize>` and the where clause.
struct Generics {
  std::optional<Span> lt_token;
  // The commas of the usual few parameters held in place.
  Punctuated<GenericParam, Span, 0, 4> params;
  std::optional<Span> gt_token;
  std::optional<WhereClause> where_clause;
  VL_SHARED_NODE(Generics, lt_token, params, gt_token, where_clause)
};

auto parse_generics(ParseStream& in) -> Parsed<Generics>;
// The same into new generics the caller placed.
auto parse_generics_into(ParseStream& in, Generics& node) -> Status;
auto parse_type_param(ParseStream& in) -> Parsed<TypeParam>;
auto parse_where_clause(ParseStream& in) -> Parsed<std::optional<WhereClause>>;
// The same into `clause`, which is empty; it stays empty without `where`.
auto parse_where_clause_into(ParseStream& in, std::optional<WhereClause>& clause) -> Status;
auto parse_where_predicate(ParseStream& in) -> Parsed<WherePredicate>;

void to_tokens(const TypeParam& node, TokenStream& out);
void to_tokens(const ConstParam& node, TokenStream& out);
void to_tokens(const GenericParam& node, TokenStream& out);
void to_tokens(const WherePredicate& node, TokenStream& out);
void to_tokens(const WhereClause& node, TokenStream& out);
// `<params>` (nothing when there is no list); the where clause is separate.
void to_tokens(const Generics& node, TokenStream& out);

}  // namespace vl
