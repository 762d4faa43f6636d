// The classification of an item's type parameters.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "syntax/ident.h"

namespace vl {

// Type-parameter name (text only) to its counterpart parameter's name, or
// nothing for a plain parameter. Names that are no type parameter of the
// item have no entry.
using ParamMap = std::unordered_map<std::string, std::optional<Ident>>;

}  // namespace vl
