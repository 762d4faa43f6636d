/*
 * Plans and writes the conversion of one field as a clone, a plain copy or a trait call. Planning
 * records the places in the field's type that need rewriting; the writer then changes those places
 * in the type itself and prints it once for the target and once for the source. Since both sides
 * share one type, the target must be printed first. Printed ranges are remembered, so a side
 * needed again is copied from the output.
 */
#include "lib/field_conversion.h"

#include <string>
#include <string_view>

#include "lib/attrs.h"
#include "lib/rewrite.h"
#include "parse/parse_stream.h"
#include "quote/token_builder.h"
#include "structure/variants.h"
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

auto binding_ident(size_t position) -> Ident {
  return make_ident("__binding_" + std::to_string(position), Span::call_site());
}

// Appends to `sites`, which several fields may share; the plan keeps half-open index ranges into
// it. The sites point into `field.ty`, so the type must stay in place until it has been written. A
// `clone` field returns before any site is recorded.
auto plan_field(Field& field, const ParamMap& param_map, RewriteSites& sites) -> FieldPlan {
  FieldPlan plan;
  if (has_attr(field.attrs, "clone")) {
    plan.clone = true;
    return plan;
  }
  const size_t lifetimes = sites.lifetimes.size();
  const size_t params = sites.params.size();
  auto [found_param, found_borrow] = check_type_for_parameters(field.ty, param_map, sites);
  plan.found_param = found_param;
  plan.found_borrow = found_borrow;
  if (!found_param && !found_borrow) {
    // Copied as it is: its sites are not needed.
    while (sites.lifetimes.size() > lifetimes) {
      sites.lifetimes.pop_back();
    }
    while (sites.params.size() > params) {
      sites.params.pop_back();
    }
  }
  plan.lifetimes_begin = static_cast<uint32_t>(lifetimes);
  plan.lifetimes_end = static_cast<uint32_t>(sites.lifetimes.size());
  plan.params_begin = static_cast<uint32_t>(params);
  plan.params_end = static_cast<uint32_t>(sites.params.size());
  return plan;
}

// A field that only borrows gets no predicate, since its type names no parameter to put a bound
// on.
auto needs_predicate(const FieldPlan& plan) -> bool { return !plan.clone && plan.found_param; }

// Keeps the address of `sites`, which must outlive the writer.
FieldTypeWriter::FieldTypeWriter(const RewriteSites& sites)
    : sites_(&sites),
      target_{Span::call_site(), Ident{"vl", Span::call_site()}},
      source_{Span::call_site(), Ident{"vl_inner", Span::call_site()}} {}

namespace {

// Copies `range` of the builder's stream to its end, or prints `ty` there,
// keeping where it went in `range`. False when printed.
auto copy_side(FieldTypes::Range& range, TokenBuilder& b) -> bool {
  TokenStream& out = b.out();
  // `kNoIndex` marks a side not printed yet. The range indexes the builder's own stream, so one
  // `FieldTypes` must not be used with two streams.
  if (range.begin == kNoIndex) {
    return false;
  }
  out.append(out, range.begin, range.end);
  return true;
}

void print_side(const Type& ty, FieldTypes::Range& range, TokenBuilder& b) {
  TokenStream& out = b.out();
  range.begin = out.size();
  to_tokens(ty, out);
  range.end = out.size();
}

}  // namespace

void FieldTypeWriter::target(Type& ty, const FieldPlan& plan, FieldTypes& types, TokenBuilder& b) {
  if (copy_side(types.target, b)) {
    return;
  }
  for (uint32_t i = plan.lifetimes_begin; i < plan.lifetimes_end; ++i) {
    *sites_->lifetimes[i] = target_;
  }
  print_side(ty, types.target, b);
}

void FieldTypeWriter::source(Type& ty, const FieldPlan& plan, FieldTypes& types, TokenBuilder& b) {
  if (copy_side(types.source, b)) {
    return;
  }
  // The source side's rewrite would replace what the target side reads.
  VL_CHECK(types.target.begin != kNoIndex);
  for (uint32_t i = plan.lifetimes_begin; i < plan.lifetimes_end; ++i) {
    *sites_->lifetimes[i] = source_;
  }
  for (uint32_t i = plan.params_begin; i < plan.params_end; ++i) {
    replace_with_counterpart(*sites_->params[i].first, *sites_->params[i].second);
  }
  print_side(ty, types.source, b);
}

void write_field_predicate(Type& ty, const FieldPlan& plan, FieldTypes& types,
                           FieldTypeWriter& writer, TokenBuilder& b) {
  writer.target(ty, plan, types, b);
  b.rust<": vorlin::VorLin<'vl, ">();
  // Without a borrow both sides are the same type, so the second `target` call just copies the
  // tokens printed by the first.
  if (plan.found_borrow) {
    writer.source(ty, plan, types, b);
  } else {
    writer.target(ty, plan, types, b);
  }
  b.rust<">">();
}

// For position 0 the result is `__binding_0.clone()`, `*__binding_0` or `<Target as
// vorlin::VorLin<'vl, Source>>::vor_lin(__binding_0)`. The two open angle brackets of the last
// form are closed by `write_call`.
void write_field_expr(Type& ty, const FieldPlan& plan, size_t position, FieldTypes& types,
                      FieldTypeWriter& writer, TokenBuilder& b) {
  if (plan.clone) {
    write_binding(position, b);
    b.rust<".clone()">();
    return;
  }
  if (!plan.found_param && !plan.found_borrow) {
    b.rust<"*">();
    write_binding(position, b);
    return;
  }
  b.rust<"<">();
  writer.target(ty, plan, types, b);
  b.rust<" as vorlin::VorLin<'vl, ">();
  writer.source(ty, plan, types, b);
  write_call(position, b);
}

auto convert_field(const Field& field, size_t position, const ParamMap& param_map,
                   std::vector<WherePredicate>& where_predicates) -> TokenStream {
  // A copy of the field for each of the two streams written.
  Field copy = field;
  RewriteSites sites;
  FieldPlan plan = plan_field(copy, param_map, sites);
  FieldTypeWriter writer(sites);
  if (needs_predicate(plan)) {
    FieldTypes types;
    TokenStream predicate;
    TokenBuilder pb(predicate);
    write_field_predicate(copy.ty, plan, types, writer, pb);
    // The predicate is printed as tokens and parsed back to get a syntax node for the caller's
    // list.
    Parsed<WherePredicate> parsed = parse_all(predicate, parse_where_predicate);
    VL_CHECK(parsed.ok());
    where_predicates.push_back(std::move(parsed).value());
    // Writing the predicate may have put source-side parameters into `copy`, so the expression
    // starts from a fresh copy. The old sites belong to the former contents and are planned anew;
    // `writer` sees the new ones because `sites` keeps its address.
    copy = field;
    sites = RewriteSites();
    plan = plan_field(copy, param_map, sites);
  }
  // A new `FieldTypes` is needed because the expression goes to another stream, where the
  // predicate's ranges mean nothing.
  FieldTypes types;
  TokenStream out;
  TokenBuilder b(out);
  write_field_expr(copy.ty, plan, position, types, writer, b);
  return out;
}

}  // namespace vl
