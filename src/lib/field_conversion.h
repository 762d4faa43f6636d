// The expression that rebuilds one field in the borrowed impl, and the
// where-predicate it needs.
#pragma once

#include <cstddef>
#include <vector>

#include "lib/param_map.h"
#include "quote/token_builder.h"
#include "syntax/syntax.h"

namespace vl {

// The binding name of the field at `position` of its variant: `__binding_N`,
// resolved at the call site.
auto binding_ident(size_t position) -> Ident;

// `#bounded_ty: vorlin::VorLin<#lifetime, #arg>`, the new tokens on the
// call site.
auto vorlin_predicate(Type bounded_ty, Lifetime lifetime, Type arg) -> WherePredicate;

// The type named by `name` alone, e.g. `T`.
auto bare_type(const Ident& name) -> Type;

// How one field is rebuilt, read from its attributes and type.
struct FieldPlan {
  // `#[vorlin(clone)]`: cloned; the type is not looked at.
  bool clone = false;
  // The type names a type parameter of the item.
  bool found_param = false;
  // The type holds a lifetime other than `'static` or names a borrowing
  // parameter.
  bool found_borrow = false;
};

auto plan_field(const Field& field, const ParamMap& param_map) -> FieldPlan;

// Appends the field's predicate to `where_predicates` when its plan needs
// one (the type names a type parameter).
void append_field_predicate(const Field& field, const FieldPlan& plan, const ParamMap& param_map,
                            std::vector<WherePredicate>& where_predicates);

// Writes the field's expression, for the field at `position` of its variant.
void write_field_expr(const Field& field, const FieldPlan& plan, size_t position,
                      const ParamMap& param_map, TokenBuilder& b);

// The three above in one: returns the tokens of the field's expression; may
// append one predicate to `where_predicates`.
auto convert_field(const Field& field, size_t position, const ParamMap& param_map,
                   std::vector<WherePredicate>& where_predicates) -> TokenStream;

}  // namespace vl
