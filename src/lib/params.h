// Classification of an item's type parameters into borrowing and plain
// parameters, and the counterpart parameters of the borrowing ones.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "lib/attrs.h"
#include "lib/param_map.h"
#include "syntax/generics.h"

namespace vl {

// The counterpart of a borrowing parameter: its name without any `r#`,
// followed by `VLParamC`, on the parameter name's span.
auto counterpart_ident(const Ident& param) -> Ident;

// Classifies one copied type parameter. It borrows when it carries a
// `may_borrow` marker or is named in `may_borrow`. A borrowing parameter
// loses its `?Sized` bounds and keeps the others in reverse order; a plain
// one is left untouched. Returns the counterpart, if any.
auto classify_type_param(TypeParam& param, const MayBorrowSet& may_borrow) -> std::optional<Ident>;

// True when some parameter of the map has a counterpart.
auto has_borrowing_param(const ParamMap& param_map) -> bool;

}  // namespace vl
