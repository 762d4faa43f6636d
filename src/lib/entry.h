// The derive's entry: one call per annotated item.
#pragma once

#include "tokens/token_stream.h"

namespace vl {

// Parses `input` as one struct, enum or union item and returns either the
// generated impl or one compile error; never both.
auto vl_derive(const TokenStream& input) -> TokenStream;

}  // namespace vl
