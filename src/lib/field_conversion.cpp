#include "lib/field_conversion.h"

#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

#include "lib/attrs.h"
#include "lib/rewrite.h"
#include "quote/token_builder.h"
#include "visitor/type_visitor.h"

namespace vl {
namespace {

// `vorlin::VorLin` on the call-site span.
auto vorlin_trait_path() -> Path {
  Path path;
  path.segments.push(PathSegment{make_ident("vorlin", Span::call_site()), PathArguments{}});
  path.segments.push_punct(Colon2{Span::call_site(), Span::call_site()});
  path.segments.push(PathSegment{make_ident("VorLin", Span::call_site()), PathArguments{}});
  return path;
}

// `__binding_N` on the call-site span, without a temporary name.
void write_binding(size_t position, TokenBuilder& b) {
  char text[32] = "__binding_";
  constexpr size_t kPrefix = 10;
  auto [end, ec] = std::to_chars(text + kPrefix, text + sizeof(text), position);
  VL_CHECK(ec == std::errc());
  b.out().ident(std::string_view(text, static_cast<size_t>(end - text)), Span::call_site());
}

}  // namespace

auto vorlin_predicate(Type bounded_ty, Lifetime lifetime, Type arg) -> WherePredicate {
  AngleBracketedGenericArguments args;
  args.lt_token = Span::call_site();
  args.args.push(GenericArgument{std::move(lifetime)});
  args.args.push_punct(Span::call_site());
  args.args.push(GenericArgument{box(std::move(arg))});
  args.gt_token = Span::call_site();

  TraitBound bound;
  bound.path = vorlin_trait_path();
  bound.path.segments.values.back().arguments.kind = std::move(args);

  PredicateType pred;
  pred.bounded_ty = std::move(bounded_ty);
  pred.colon_token = Span::call_site();
  pred.bounds.push(TypeParamBound{});
  pred.bounds.values.back().kind = std::move(bound);
  return WherePredicate{std::move(pred)};
}

auto bare_type(const Ident& name) -> Type {
  Path path;
  path.segments.push(PathSegment{name, PathArguments{}});
  return Type{TypePath{std::nullopt, std::move(path)}};
}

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

void append_field_predicate(const Field& field, const FieldPlan& plan, const ParamMap& param_map,
                            std::vector<WherePredicate>& where_predicates) {
  if (plan.clone || !plan.found_param) {
    return;
  }
  Type out_ty = replace_lifetime(field.ty, custom_lt("'vl"));
  if (!plan.found_borrow) {
    Type again = out_ty;
    where_predicates.push_back(
        vorlin_predicate(std::move(out_ty), custom_lt("'vl"), std::move(again)));
    return;
  }
  Type in_ty = replace_lifetime_and_type(field.ty, custom_lt("'vl_inner"), param_map);
  where_predicates.push_back(
      vorlin_predicate(std::move(out_ty), custom_lt("'vl"), std::move(in_ty)));
}

void write_field_expr(const Field& field, const FieldPlan& plan, size_t position,
                      const ParamMap& param_map, TokenBuilder& b) {
  if (plan.clone) {
    write_binding(position, b);
    b.punct(".").ident("clone").group(Delim::Paren, [](TokenBuilder&) {});
    return;
  }
  if (!plan.found_param && !plan.found_borrow) {
    b.punct("*");
    write_binding(position, b);
    return;
  }
  Type out_ty = replace_lifetime(field.ty, custom_lt("'vl"));
  Type in_ty = replace_lifetime_and_type(field.ty, custom_lt("'vl_inner"), param_map);
  b.punct("<").append(out_ty).ident("as").ident("vorlin").punct("::").ident("VorLin");
  b.punct("<").lifetime("'vl").punct(",").append(in_ty).punct(">>");
  b.punct("::").ident("vor_lin").group(Delim::Paren,
                                       [&](TokenBuilder& g) { write_binding(position, g); });
}

auto convert_field(const Field& field, size_t position, const ParamMap& param_map,
                   std::vector<WherePredicate>& where_predicates) -> TokenStream {
  FieldPlan plan = plan_field(field, param_map);
  append_field_predicate(field, plan, param_map, where_predicates);
  TokenStream out;
  TokenBuilder b(out);
  write_field_expr(field, plan, position, param_map, b);
  return out;
}

}  // namespace vl
