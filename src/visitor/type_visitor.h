// Borrow detection: does a type name a type parameter of the item, and does
// it borrow (a lifetime other than `'static`, or a borrowing parameter)?
#pragma once

#include <cstdint>
#include <utility>

#include "lib/param_map.h"
#include "lib/rewrite.h"
#include "syntax/expr.h"
#include "syntax/ty.h"
#include "syntax/type_walker.h"
#include "util/small_vector.h"

namespace vl {

// The places in types that the conversion's rewrites change, in walk
// order: every lifetime the walk reaches, and every bare path naming a
// borrowing parameter, with that parameter's counterpart. An item's usual
// few are held inline.
struct RewriteSites {
  SmallVector<Lifetime*, 8> lifetimes;
  SmallVector<std::pair<TypePath*, const Ident*>, 2> params;
};

// Inspector for one walk: its hooks never write to the nodes, and its flags
// only ever turn true. Given sites, it also keeps the places it passes that
// a rewrite changes.
class TypeVisitor : public TypeWalker {
 public:
  explicit TypeVisitor(const ParamMap& param_map, RewriteSites* sites = nullptr)
      : param_map_(&param_map), sites_(sites) {}

  void visit(Lifetime& lt) override;
  void visit(TypePath& path) override;

  auto found_param() const -> bool { return found_param_; }
  auto found_borrow() const -> bool { return found_borrow_; }

 private:
  const ParamMap* param_map_;
  RewriteSites* sites_;
  bool found_param_ = false;
  bool found_borrow_ = false;
};

// (found_param, found_borrow) for `ty`: whether it names a type parameter of
// the item, and whether it holds a lifetime other than `'static` or names a
// borrowing parameter. Walks the whole type.
auto check_type_for_parameters(const Type& ty, const ParamMap& param_map) -> std::pair<bool, bool>;

// The same, appending to `sites` the places of `ty` that the rewrites
// change, through which `ty` may then be rewritten.
auto check_type_for_parameters(Type& ty, const ParamMap& param_map, RewriteSites& sites)
    -> std::pair<bool, bool>;

}  // namespace vl
