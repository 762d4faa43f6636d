// The expression that rebuilds one field in the borrowed impl, and the
// where-predicate it needs.
#pragma once

#include <cstddef>
#include <vector>

#include "lib/param_map.h"
#include "lib/rewrite.h"
#include "quote/token_builder.h"
#include "tree/tree.h"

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
  // The type holds a lifetime other than `'static` and those of a
  // `for<...>` binder inside it, or names a borrowing parameter.
  bool found_borrow = false;
};

// The plan of Field node `field`: its attributes, then a walk of its type.
auto plan_field(const Tree& tree, NodeId field, const ParamMap& param_map) -> FieldPlan;

// Whether the field's plan calls for a predicate: its type names a type
// parameter.
auto needs_predicate(const FieldPlan& plan) -> bool;

// Writes the two sides of converted fields' types: the target type, with
// every lifetime but `'static` and a binder's replaced by `'vl`, and the
// source type, with those replaced by `'vl_inner` and borrowing parameters
// by their counterparts.
class FieldTypeWriter {
 public:
  explicit FieldTypeWriter(const ParamMap& param_map);

  void target(const Tree& tree, NodeId ty, TokenBuilder& b) const;
  void source(const Tree& tree, NodeId ty, TokenBuilder& b) const;

 private:
  ReplaceLifetime target_;
  ReplaceLifetimeAndTy source_;
};

// The predicate `#target: vorlin::VorLin<'vl, #source>` for type `ty`, or
// with the target type twice when the type does not borrow.
void write_field_predicate(const Tree& tree, NodeId ty, const FieldPlan& plan,
                           const FieldTypeWriter& writer, TokenBuilder& b);

// Writes the expression of the field of type `ty` at `position` of its
// variant: a clone, a copy, or the trait call converting its target type
// from its source type.
void write_field_expr(const Tree& tree, NodeId ty, const FieldPlan& plan, size_t position,
                      const FieldTypeWriter& writer, TokenBuilder& b);

// The two above for Field node `field`: returns the tokens of the field's
// expression; may append the tokens of one predicate to `where_predicates`.
auto convert_field(const Tree& tree, NodeId field, size_t position, const ParamMap& param_map,
                   std::vector<TokenStream>& where_predicates) -> TokenStream;

}  // namespace vl
