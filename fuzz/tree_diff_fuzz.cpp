// Bytes as Rust source, lexed, then parsed whole by the node graph and by
// the flat tree as a derive input, as a type and as a block: both must
// accept or reject alike and print the same tokens (tree_compare.h), save
// for the differences the flat tree is meant to make.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "corpus/tree_compare.h"
#include "lex/lexer.h"

namespace {

namespace td = vl::tree_diff;

void check(const char* what, const vl::TokenStream& in, const td::Outcome& old_o,
           const td::Outcome& new_o) {
  td::Comparison c = td::compare(in, old_o, new_o);
  if (c.verdict == td::Verdict::Equal || c.intended != nullptr) {
    return;
  }
  std::fprintf(stderr, "%s %s\ninput: %s\n", what, td::verdict_name(c.verdict),
               vl::to_text(in).c_str());
  auto side = [](const char* name, const td::Outcome& o) {
    if (o.ok) {
      std::fprintf(stderr, "%s: %s\n", name, vl::to_text(o.printed).c_str());
    } else {
      std::fprintf(stderr, "%s: \"%s\" at span %u / %u\n", name, o.error.message.c_str(),
                   o.error.start.id(), o.error.end.id());
    }
  };
  side("old", old_o);
  side("new", new_o);
  if (c.verdict == td::Verdict::PrintDiffers) {
    std::fprintf(stderr, "first difference: token %u, %s\n", c.mismatch.at, c.mismatch.what);
  }
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vl::LexResult lexed = vl::lex(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!lexed.ok()) {
    return 0;
  }
  const vl::TokenStream& in = lexed.source->tokens;
  check("derive input", in, td::old_derive_input(in, nullptr), td::new_derive_input(in));
  check("type", in, td::old_type(in), td::new_type(in));
  check("block", in, td::old_block(in), td::new_block(in));
  return 0;
}
