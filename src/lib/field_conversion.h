// The expression that rebuilds one field in the borrowed impl, and the
// where-predicate it needs.
#pragma once

#include <cstddef>
#include <vector>

#include "lib/param_map.h"
#include "syntax/syntax.h"

namespace vl {

// The binding name of the field at `position` of its variant: `__binding_N`,
// resolved at the call site.
auto binding_ident(size_t position) -> Ident;

// Returns the tokens of the field's expression; may append one predicate to
// `where_predicates`.
auto convert_field(const Field& field, size_t position, const ParamMap& param_map,
                   std::vector<WherePredicate>& where_predicates) -> TokenStream;

}  // namespace vl
