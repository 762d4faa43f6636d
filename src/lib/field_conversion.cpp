/*
 * Turns one struct or variant field into Rust tokens for the borrowed impl. A plan is read once
 * from the field's attributes and type, and both writers then follow it, so the predicate and the
 * expression must be given the same plan and type. Output is appended to the caller's builder in
 * order, with each type printed straight into it.
 */
#include "lib/field_conversion.h"

#include <string>

#include "lib/attrs.h"
#include "structure/variants.h"
#include "tree/views.h"
#include "visitor/type_visitor.h"

namespace vl {
namespace {

// `__binding_N` on the call-site span.
void write_binding(size_t position, TokenBuilder& b) {
  write_binding(position, Span::call_site(), b.out());
}

// `>>::vor_lin(__binding_N)`, closing the trait call.
void write_call(size_t position, TokenBuilder& b) {
  b.rust<">>::vor_lin(">();
  write_binding(position, b);
  b.rust<")">();
}

}  // namespace

auto plan_field(const Tree& tree, NodeId field, const ParamMap& param_map) -> FieldPlan {
  FieldPlan plan;
  FieldRef f{{&tree, field}};
  if (has_attr(tree, f.attrs(), "clone")) {
    // Returning before the type walk leaves both found flags false.
    plan.clone = true;
    return plan;
  }
  auto [found_param, found_borrow] = check_type_for_parameters(tree, f.ty().id, param_map);
  plan.found_param = found_param;
  plan.found_borrow = found_borrow;
  return plan;
}

auto needs_predicate(const FieldPlan& plan) -> bool { return !plan.clone && plan.found_param; }

// Only the source side gets the parameter map, so borrowing parameters keep their own names in the
// target.
FieldTypeWriter::FieldTypeWriter(const ParamMap& param_map)
    : target_(custom_lt("'vl")), source_(custom_lt("'vl_inner"), param_map) {}

void FieldTypeWriter::target(const Tree& tree, NodeId ty, TokenBuilder& b) const {
  target_.print_type(tree, ty, b.out());
}

void FieldTypeWriter::source(const Tree& tree, NodeId ty, TokenBuilder& b) const {
  source_.print_type(tree, ty, b.out());
}

void write_field_predicate(const Tree& tree, NodeId ty, const FieldPlan& plan,
                           const FieldTypeWriter& writer, TokenBuilder& b) {
  TokenStream& out = b.out();
  const uint32_t begin = out.size();
  writer.target(tree, ty, b);
  // Taken before the bound is written, so the range covers the target type alone.
  const uint32_t end = out.size();
  b.rust<": vorlin::VorLin<'vl, ">();
  if (plan.found_borrow) {
    writer.source(tree, ty, b);
  } else {
    // Without a borrow both sides print alike, so the target's tokens are repeated: `T:
    // vorlin::VorLin<'vl, T>`.
    out.append(out, begin, end);
  }
  b.rust<">">();
}

void write_field_expr(const Tree& tree, NodeId ty, const FieldPlan& plan, size_t position,
                      const FieldTypeWriter& writer, TokenBuilder& b) {
  if (plan.clone) {
    write_binding(position, b);
    b.rust<".clone()">();
    return;
  }
  // A type such as `&'a str` sets only found_borrow: it gets the trait call below but no
  // predicate.
  if (!plan.found_param && !plan.found_borrow) {
    b.rust<"*">();
    write_binding(position, b);
    return;
  }
  b.rust<"<">();
  writer.target(tree, ty, b);
  b.rust<" as vorlin::VorLin<'vl, ">();
  writer.source(tree, ty, b);
  write_call(position, b);
}

}  // namespace vl
