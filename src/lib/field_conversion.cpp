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

auto needs_predicate(const FieldPlan& plan) -> bool { return !plan.clone && plan.found_param; }

FieldTypeWriter::FieldTypeWriter(const ParamMap& param_map)
    : to_target_(custom_lt("'vl")), to_source_(custom_lt("'vl_inner"), param_map) {}

namespace {

// Copies `range` of the builder's stream to its end, or rewrites `ty` with
// `rewriter` and prints it there, keeping where it went in `range`.
void write_side(Type& ty, FieldTypes::Range& range, LifetimeRewriter& rewriter, TokenBuilder& b) {
  TokenStream& out = b.out();
  if (range.begin != kNoIndex) {
    out.append(out, range.begin, range.end);
    return;
  }
  rewriter.rewrite(ty);
  range.begin = out.size();
  to_tokens(ty, out);
  range.end = out.size();
}

}  // namespace

void FieldTypeWriter::target(Type& ty, FieldTypes& types, TokenBuilder& b) {
  write_side(ty, types.target, to_target_, b);
}

void FieldTypeWriter::source(Type& ty, FieldTypes& types, TokenBuilder& b) {
  // The source side's rewrite would replace what the target side reads.
  VL_CHECK(types.target.begin != kNoIndex);
  write_side(ty, types.source, to_source_, b);
}

void write_field_predicate(Type& ty, const FieldPlan& plan, FieldTypes& types,
                           FieldTypeWriter& writer, TokenBuilder& b) {
  writer.target(ty, types, b);
  b.rust<": vorlin::VorLin<'vl, ">();
  if (plan.found_borrow) {
    writer.source(ty, types, b);
  } else {
    writer.target(ty, types, b);
  }
  b.rust<">">();
}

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
  writer.target(ty, types, b);
  b.rust<" as vorlin::VorLin<'vl, ">();
  writer.source(ty, types, b);
  write_call(position, b);
}

auto convert_field(const Field& field, size_t position, const ParamMap& param_map,
                   std::vector<WherePredicate>& where_predicates) -> TokenStream {
  FieldPlan plan = plan_field(field, param_map);
  FieldTypeWriter writer(param_map);
  if (needs_predicate(plan)) {
    Type ty = field.ty;
    FieldTypes types;
    TokenStream predicate;
    TokenBuilder pb(predicate);
    write_field_predicate(ty, plan, types, writer, pb);
    Parsed<WherePredicate> parsed = parse_all(predicate, parse_where_predicate);
    VL_CHECK(parsed.ok());
    where_predicates.push_back(std::move(parsed).value());
  }
  Type ty = field.ty;
  FieldTypes types;
  TokenStream out;
  TokenBuilder b(out);
  write_field_expr(ty, plan, position, types, writer, b);
  return out;
}

}  // namespace vl
