#include "lib/entry.h"

namespace vl {

// Placeholder until the generator lands: no output.
auto vl_derive(const TokenStream& /*input*/) -> TokenStream { return TokenStream(); }

}  // namespace vl
