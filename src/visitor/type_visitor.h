// Borrow detection: does a type name a type parameter of the item, and does
// it borrow (a lifetime other than `'static`, or a borrowing parameter)?
#pragma once

#include <utility>

#include "lib/param_map.h"
#include "lib/rewrite.h"
#include "syntax/expr.h"
#include "syntax/ty.h"
#include "syntax/type_walker.h"

namespace vl {

// Read-only inspector for one walk (its hooks never write to the nodes);
// the flags only ever turn true.
class TypeVisitor : public TypeWalker {
 public:
  explicit TypeVisitor(const ParamMap& param_map) : param_map_(&param_map) {}

  void visit(Lifetime& lt) override;
  void visit(TypePath& path) override;

  auto found_param() const -> bool { return found_param_; }
  auto found_borrow() const -> bool { return found_borrow_; }

 private:
  const ParamMap* param_map_;
  bool found_param_ = false;
  bool found_borrow_ = false;
};

// (found_param, found_borrow) for `ty`: whether it names a type parameter of
// the item, and whether it holds a lifetime other than `'static` or names a
// borrowing parameter. Walks the whole type.
auto check_type_for_parameters(const Type& ty, const ParamMap& param_map) -> std::pair<bool, bool>;

}  // namespace vl
