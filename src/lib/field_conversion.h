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

// The field's plan: its attributes, then a walk of its type.
auto plan_field(const Field& field, const ParamMap& param_map) -> FieldPlan;

// The tokens of the field's type with every lifetime replaced by `'vl`
// (`out_ty`), and by `'vl_inner` with borrowing parameters replaced by their
// counterparts (`in_ty`).
struct FieldTypes {
  TokenStream out_ty;
  TokenStream in_ty;
};

auto rewrite_field_type(const Field& field, const ParamMap& param_map) -> FieldTypes;

// Whether the field's plan calls for a predicate: its type names a type
// parameter.
auto needs_predicate(const FieldPlan& plan) -> bool;

// The predicate `#out_ty: vorlin::VorLin<'vl, #in_ty>`, or with `#out_ty`
// twice when the type does not borrow.
void write_field_predicate(const FieldPlan& plan, const FieldTypes& types, TokenBuilder& b);

// Writes the field's expression, for the field at `position` of its variant.
void write_field_expr(const Field& field, const FieldPlan& plan, size_t position,
                      const ParamMap& param_map, TokenBuilder& b);

// The same for a converted field whose types are already rewritten.
void write_field_expr(const FieldTypes& types, size_t position, TokenBuilder& b);

// The three above in one: returns the tokens of the field's expression; may
// append one predicate, parsed from the tokens written for it, to
// `where_predicates`.
auto convert_field(const Field& field, size_t position, const ParamMap& param_map,
                   std::vector<WherePredicate>& where_predicates) -> TokenStream;

}  // namespace vl
