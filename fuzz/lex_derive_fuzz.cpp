// Bytes as Rust source: lexed, then expanded by the derive and through the C
// boundary.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "invariants.h"
#include "lex/lexer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vl::LexResult lexed = vl::lex(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!lexed.ok()) {
    return 0;
  }
  const vl::TokenStream& in = lexed.source->tokens;
  vl::TokenStream out = vl::fuzz::derive_checked(in);
  vl::fuzz::check_c_boundary(in, out);
  return 0;
}
