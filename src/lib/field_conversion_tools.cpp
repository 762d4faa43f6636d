// One field's conversion as a stream of its own, for the tests; the derive
// writes the parts into its impl directly (field_conversion.cpp), and its
// build leaves this file out.
#include "lib/field_conversion.h"
#include "quote/token_builder.h"
#include "structure/variants.h"
#include "tree/views.h"

namespace vl {

auto binding_ident(size_t position) -> Ident {
  char buffer[32];
  return make_ident(binding_name(position, buffer), Span::call_site());
}

auto convert_field(const Tree& tree, NodeId field, size_t position, const ParamMap& param_map,
                   std::vector<TokenStream>& where_predicates) -> TokenStream {
  const FieldPlan plan = plan_field(tree, field, param_map);
  const FieldTypeWriter writer(param_map);
  const NodeId ty = FieldRef{{&tree, field}}.ty().id;
  if (needs_predicate(plan)) {
    TokenStream predicate;
    TokenBuilder pb(predicate);
    write_field_predicate(tree, ty, plan, writer, pb);
    where_predicates.push_back(std::move(predicate));
  }
  TokenStream out;
  TokenBuilder b(out);
  write_field_expr(tree, ty, plan, position, writer, b);
  return out;
}

}  // namespace vl
