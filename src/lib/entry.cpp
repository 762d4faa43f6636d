#include "lib/entry.h"

#include <utility>

#include "lib/impl_generator.h"
#include "parse/parse_stream.h"
#include "syntax/syntax.h"

namespace vl {

auto vl_derive(const TokenStream& input) -> TokenStream {
  // The item is parsed in place and used up there, never moved.
  ParseStream in(input);
  Parsed<DeriveInput> item = parse_derive_input(in);
  if (!item.ok()) {
    return render_compile_error(item.error());
  }
  Status end = in.expect_end();
  if (!end.ok()) {
    return render_compile_error(end.error());
  }
  return vl_derive_impl(std::move(item).value(), StreamSize{input.size(), input.text().size()});
}

}  // namespace vl
