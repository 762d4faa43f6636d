// The C boundary's conversion between flat records and token streams.
#pragma once

#include "tokens/token_stream.h"
#include "vl/abi.h"

// The output handle: records and text owned by the core until freed.
struct VlOutput {
  const VlToken* tokens;
  size_t len;
  const char* text;
  size_t text_len;
  // False for the prebuilt outputs that vl_output_free leaves alone.
  bool owned;
};

namespace vl {

using DeriveFn = TokenStream (*)(const TokenStream&);

// Validates and loads `input`, runs `derive` on it and converts the result.
// Never throws and never returns null: malformed records, internal errors
// (VL_CHECK) and allocation failures come back as compile-error tokens at
// the call site whose message starts with "vorlin-derive: internal error".
// Output identifiers and literals that carry the span of input token k, flag
// clear, with the same text get `source = k`.
auto expand_records(const VlInput* input, DeriveFn derive) noexcept -> VlOutput*;

}  // namespace vl
