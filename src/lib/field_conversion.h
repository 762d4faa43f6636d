// The expression that rebuilds one field in the borrowed impl, and the
// where-predicate it needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lib/param_map.h"
#include "lib/rewrite.h"
#include "quote/token_builder.h"
#include "syntax/syntax.h"
#include "visitor/type_visitor.h"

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
  // Where the type's rewrite sites are, for a converted field: lifetimes
  // [lifetimes_begin, lifetimes_end) and paths [params_begin, params_end)
  // of the sites the plan was made with.
  uint32_t lifetimes_begin = 0;
  uint32_t lifetimes_end = 0;
  uint32_t params_begin = 0;
  uint32_t params_end = 0;
};

// The field's plan: its attributes, then a walk of its type. A converted
// field's rewrite sites are appended to `sites`.
auto plan_field(Field& field, const ParamMap& param_map, RewriteSites& sites) -> FieldPlan;

// Whether the field's plan calls for a predicate: its type names a type
// parameter.
auto needs_predicate(const FieldPlan& plan) -> bool;

// Where the two sides of a converted field's type went in the stream they
// were written to, once written: the target type and the source type.
struct FieldTypes {
  struct Range {
    uint32_t begin = kNoIndex;
    uint32_t end = kNoIndex;
  };
  Range target;
  Range source;
};

// Writes the two sides of converted fields' types: the target type, with
// every lifetime replaced by `'vl`, and the source type, with every lifetime
// replaced by `'vl_inner` and borrowing parameters by their counterparts.
// Each side is rewritten in place, through the sites its plan found, and
// printed once; written again through a builder on the same stream, it is
// copied from where it went. A type's target side has to be written before
// its source side.
class FieldTypeWriter {
 public:
  explicit FieldTypeWriter(const RewriteSites& sites);

  void target(Type& ty, const FieldPlan& plan, FieldTypes& types, TokenBuilder& b);
  void source(Type& ty, const FieldPlan& plan, FieldTypes& types, TokenBuilder& b);

 private:
  const RewriteSites* sites_;
  Lifetime target_;
  Lifetime source_;
};

// The predicate `#target: vorlin::VorLin<'vl, #source>`, or with the target
// type twice when the type does not borrow.
void write_field_predicate(Type& ty, const FieldPlan& plan, FieldTypes& types,
                           FieldTypeWriter& writer, TokenBuilder& b);

// Writes the expression of the field of type `ty` at `position` of its
// variant: a clone, a copy, or the trait call converting its target type
// from its source type.
void write_field_expr(Type& ty, const FieldPlan& plan, size_t position, FieldTypes& types,
                      FieldTypeWriter& writer, TokenBuilder& b);

// The two above for one field, leaving `field` unchanged: returns the tokens
// of the field's expression; may append one predicate, parsed from the
// tokens written for it, to `where_predicates`.
auto convert_field(const Field& field, size_t position, const ParamMap& param_map,
                   std::vector<WherePredicate>& where_predicates) -> TokenStream;

}  // namespace vl
