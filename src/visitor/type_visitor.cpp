/*
 * Scans a type's nodes in one flat pass, with no recursion, and gathers two flags that a one-shot
 * visitor hands back as a pair.
 */
#include "visitor/type_visitor.h"

#include "lib/rewrite.h"

namespace vl {

void TypeVisitor::visit(const Tree& tree, NodeId ty) {
  const NodeId last = tree.end(ty);
  // A binder comes before the lifetimes it declares.
  bool binders = false;
  for (NodeId n = ty; n < last; ++n) {
    switch (tree.kind(n)) {
      case NodeKind::BoundLifetimes:
        binders = true;
        break;
      case NodeKind::Lifetime:
        // The flag stays set after the first binder, so it only spares binder-free types the
        // lookup; is_binder_lifetime decides for each later lifetime.
        if (tree.name_of(n) != "static" && !(binders && is_binder_lifetime(tree, ty, n))) {
          found_borrow_ = true;
        }
        break;
      case NodeKind::TypePath:
        if (const ParamMap::Entry* entry = find_bare_param(tree, n, *param_map_)) {
          found_param_ = true;
          // Or-ing keeps a borrow found earlier: in `&'a T` with a non-borrowing `T`, `'a` has
          // already set it, giving (true, true), while `&'static T` gives (true, false).
          found_borrow_ = found_borrow_ || entry->borrowing;
        }
        break;
      default:
        break;
    }
  }
}

auto check_type_for_parameters(const Tree& tree, NodeId ty, const ParamMap& param_map)
    -> std::pair<bool, bool> {
  TypeVisitor visitor(param_map);
  visitor.visit(tree, ty);
  return {visitor.found_param(), visitor.found_borrow()};
}

}  // namespace vl
