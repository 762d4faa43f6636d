#include "lib/entry.h"

#include "lib/impl_generator.h"
#include "parse/error.h"
#include "tree/grammar.h"

namespace vl {

auto vl_derive(const TokenStream& input) -> TokenStream {
  // One tree for the call; the item is its first node.
  Tree tree;
  Status parsed = parse_tree(input, tree, [](Parser& p) { return parse_derive_input(p); });
  if (!parsed.ok()) {
    return render_compile_error(parsed.take_error());
  }
  return vl_derive_impl(tree, 0, StreamSize{input.size(), input.text().size()});
}

}  // namespace vl
