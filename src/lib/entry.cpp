#include "lib/entry.h"

#include <utility>

#include "lib/impl_generator.h"
#include "parse/parse_stream.h"
#include "syntax/syntax.h"

namespace vl {

auto vl_derive(const TokenStream& input) -> TokenStream {
  Parsed<DeriveInput> item = parse_all(input, parse_derive_input);
  if (!item.ok()) {
    return render_compile_error(item.error());
  }
  return vl_derive_impl(std::move(item).value(), StreamSize{input.size(), input.text().size()});
}

}  // namespace vl
