// Borrow detection: does a type name a type parameter of the item, and does
// it borrow (a lifetime other than `'static` and those of a `for<...>`
// binder inside the type, or a borrowing parameter)?
#pragma once

#include <utility>

#include "lib/param_map.h"
#include "tree/tree.h"

namespace vl {

// Inspector for one type: a loop over the type's nodes that looks at every
// Lifetime and TypePath node the printer writes (macro tokens are no
// nodes). Its flags only ever turn true.
class TypeVisitor {
 public:
  explicit TypeVisitor(const ParamMap& param_map) : param_map_(&param_map) {}

  // Inspects the whole subtree of `ty`.
  void visit(const Tree& tree, NodeId ty);

  auto found_param() const -> bool { return found_param_; }
  auto found_borrow() const -> bool { return found_borrow_; }

 private:
  const ParamMap* param_map_;
  bool found_param_ = false;
  bool found_borrow_ = false;
};

// (found_param, found_borrow) for type `ty`: whether it names a type
// parameter of the item, and whether it holds a lifetime other than
// `'static` and a binder's own, or names a borrowing parameter. Walks the
// whole type.
auto check_type_for_parameters(const Tree& tree, NodeId ty, const ParamMap& param_map)
    -> std::pair<bool, bool>;

}  // namespace vl
