// The impl generator: analysis of the item, its refusals, and the one
// `vorlin::VorLin` impl it emits.
#pragma once

#include "syntax/data.h"
#include "tokens/token_stream.h"

namespace vl {

// Returns one impl of `vorlin::VorLin` for `item`, or the compile error of
// the first refusal: a union, a malformed item-level `may_borrow` list, more
// than one lifetime parameter (checked in that order).
auto vl_derive_impl(const DeriveInput& item) -> TokenStream;

}  // namespace vl
