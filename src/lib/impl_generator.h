// The impl generator: analysis of the item, its refusals, and the one
// `vorlin::VorLin` impl it emits.
#pragma once

#include <cstddef>

#include "syntax/data.h"
#include "tokens/token_stream.h"

namespace vl {

// The size of a token stream: records and text bytes.
struct StreamSize {
  size_t tokens = 0;
  size_t text = 0;
};

// Returns one impl of `vorlin::VorLin` for `item`, or the compile error of
// the first refusal: a union, a malformed item-level `may_borrow` list, more
// than one lifetime parameter (checked in that order). `input`, the size of
// the tokens `item` was parsed from, only sizes the output's buffers. The
// item is used up: its field types are rewritten in place.
auto vl_derive_impl(DeriveInput&& item, StreamSize input = {}) -> TokenStream;

}  // namespace vl
