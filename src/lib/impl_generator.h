// The impl generator: analysis of the item, its refusals, and the one
// `vorlin::VorLin` impl it emits.
#pragma once

#include <cstddef>

#include "tokens/token_stream.h"
#include "tree/tree.h"

namespace vl {

// The size of a token stream: records and text bytes.
struct StreamSize {
  size_t tokens = 0;
  size_t text = 0;
};

// Returns one impl of `vorlin::VorLin` for DeriveInput node `item`, or the
// compile error of the first refusal: a union, a malformed item-level
// `may_borrow` list, more than one lifetime parameter (checked in that
// order). `input`, the size of the tokens the tree was parsed from, only
// sizes the output's buffers. The tree is only read.
auto vl_derive_impl(const Tree& tree, NodeId item, StreamSize input = {}) -> TokenStream;

}  // namespace vl
