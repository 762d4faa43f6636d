#include "lib/field_conversion.h"

#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

#include "lib/attrs.h"
#include "lib/rewrite.h"
#include "parse/parse_stream.h"
#include "quote/token_builder.h"
#include "visitor/type_visitor.h"

namespace vl {
namespace {

// `__binding_N` on the call-site span, without a temporary name.
void write_binding(size_t position, TokenBuilder& b) {
  char text[32] = "__binding_";
  constexpr size_t kPrefix = 10;
  auto [end, ec] = std::to_chars(text + kPrefix, text + sizeof(text), position);
  VL_CHECK(ec == std::errc());
  b.out().ident(std::string_view(text, static_cast<size_t>(end - text)), Span::call_site());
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

auto plan_field(const Field& field, const ParamMap& param_map) -> FieldPlan {
  FieldPlan plan;
  if (has_attr(field.attrs, "clone")) {
    plan.clone = true;
    return plan;
  }
  auto [found_param, found_borrow] = check_type_for_parameters(field.ty, param_map);
  plan.found_param = found_param;
  plan.found_borrow = found_borrow;
  return plan;
}

auto rewrite_field_type(const Field& field, const ParamMap& param_map) -> FieldTypes {
  // One copy serves both, rewritten for the target type, printed, then
  // rewritten again for the source type.
  FieldTypes types;
  Type ty = field.ty;
  ReplaceLifetime(custom_lt("'vl")).rewrite(ty);
  to_tokens(ty, types.out_ty);
  ReplaceLifetimeAndTy(custom_lt("'vl_inner"), param_map).rewrite(ty);
  to_tokens(ty, types.in_ty);
  return types;
}

auto needs_predicate(const FieldPlan& plan) -> bool { return !plan.clone && plan.found_param; }

void write_field_predicate(const FieldPlan& plan, const FieldTypes& types, TokenBuilder& b) {
  b.append(types.out_ty).rust<": vorlin::VorLin<'vl, ">();
  b.append(plan.found_borrow ? types.in_ty : types.out_ty).rust<">">();
}

void write_field_expr(const Field& field, const FieldPlan& plan, size_t position,
                      const ParamMap& param_map, TokenBuilder& b) {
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
  // One copy of the type serves both sides: its lifetimes become `'vl` for
  // the target type, then `'vl_inner`, with borrowing parameters replaced,
  // for the source type.
  Type ty = field.ty;
  ReplaceLifetime(custom_lt("'vl")).rewrite(ty);
  b.rust<"<">().append(ty).rust<" as vorlin::VorLin<'vl, ">();
  ReplaceLifetimeAndTy(custom_lt("'vl_inner"), param_map).rewrite(ty);
  b.append(ty);
  write_call(position, b);
}

void write_field_expr(const FieldTypes& types, size_t position, TokenBuilder& b) {
  b.rust<"<">().append(types.out_ty).rust<" as vorlin::VorLin<'vl, ">().append(types.in_ty);
  write_call(position, b);
}

auto convert_field(const Field& field, size_t position, const ParamMap& param_map,
                   std::vector<WherePredicate>& where_predicates) -> TokenStream {
  FieldPlan plan = plan_field(field, param_map);
  TokenStream predicate;
  TokenBuilder pb(predicate);
  if (needs_predicate(plan)) {
    write_field_predicate(plan, rewrite_field_type(field, param_map), pb);
    Parsed<WherePredicate> parsed = parse_all(predicate, parse_where_predicate);
    VL_CHECK(parsed.ok());
    where_predicates.push_back(std::move(parsed).value());
  }
  TokenStream out;
  TokenBuilder b(out);
  write_field_expr(field, plan, position, param_map, b);
  return out;
}

}  // namespace vl
