#include "lib/field_conversion.h"

#include <string>
#include <string_view>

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

// `#out_ty: vorlin::VorLin<'vl, #source_ty>`
auto field_predicate(Type out_ty, Type source_ty) -> WherePredicate {
  AngleBracketedGenericArguments args;
  args.lt_token = Span::call_site();
  args.args.push(GenericArgument{custom_lt("'vl")});
  args.args.push_punct(Span::call_site());
  args.args.push(GenericArgument{box(std::move(source_ty))});
  args.gt_token = Span::call_site();

  TraitBound bound;
  bound.path = vorlin_trait_path();
  bound.path.segments.values.back().arguments.kind = std::move(args);

  PredicateType pred;
  pred.bounded_ty = std::move(out_ty);
  pred.colon_token = Span::call_site();
  pred.bounds.push(TypeParamBound{});
  pred.bounds.values.back().kind = std::move(bound);
  return WherePredicate{std::move(pred)};
}

}  // namespace

auto binding_ident(size_t position) -> Ident {
  return make_ident("__binding_" + std::to_string(position), Span::call_site());
}

auto convert_field(const Field& field, size_t position, const ParamMap& param_map,
                   std::vector<WherePredicate>& where_predicates) -> TokenStream {
  Ident binding = binding_ident(position);
  TokenStream out;
  TokenBuilder b(out);
  if (has_attr(field.attrs, "clone")) {
    b.append(binding).punct(".").ident("clone").group(Delim::Paren, [](TokenBuilder&) {});
    return out;
  }

  Type out_ty = replace_lifetime(field.ty, custom_lt("'vl"));
  Type in_ty = replace_lifetime_and_type(field.ty, custom_lt("'vl_inner"), param_map);
  auto [found_param, found_borrow] = check_type_for_parameters(field.ty, param_map);

  if (found_param) {
    where_predicates.push_back(field_predicate(out_ty, found_borrow ? in_ty : out_ty));
  }
  if (found_param || found_borrow) {
    b.punct("<").append(out_ty).ident("as").ident("vorlin").punct("::").ident("VorLin");
    b.punct("<").lifetime("'vl").punct(",").append(in_ty).punct(">>");
    b.punct("::").ident("vor_lin").group(Delim::Paren, [&](TokenBuilder& g) { g.append(binding); });
    return out;
  }
  b.punct("*").append(binding);
  return out;
}

}  // namespace vl
