// The variant view's counting and indexing, a view built on its own and a
// constructor from a list of expressions, for the tests; the derive's build
// leaves this file out.
#include <vector>

#include "parse/error.h"
#include "structure/variants.h"

namespace vl {

auto VariantView::size() const -> size_t {
  size_t n = 0;
  for (NodeId at = first_; at < last_; at = tree_->end(at)) {
    ++n;
  }
  return n;
}

auto VariantView::operator[](size_t i) const -> VariantInfo {
  NodeId at = first_;
  for (; i > 0; --i) {
    at = tree_->end(at);
  }
  return info(at);
}

auto build_variant_view(const Tree& tree, NodeId item) -> Parsed<VariantView> {
  VariantView view;
  Status filled = fill_variant_view(tree, item, view);
  if (!filled.ok()) {
    return filled.take_fault();
  }
  return view;
}

void write_constructor(const VariantInfo& variant, const std::vector<TokenStream>& exprs,
                       TokenBuilder& b) {
  VL_CHECK(exprs.size() == variant.bindings().size());
  struct Listed final : FieldExprWriter {
    const std::vector<TokenStream>* exprs;
    explicit Listed(const std::vector<TokenStream>& e) : exprs(&e) {}
    void write(const BindingInfo& f, TokenBuilder& g) override { g.append((*exprs)[f.position]); }
  };
  Listed listed(exprs);
  write_constructor(variant, listed, b);
}

}  // namespace vl
