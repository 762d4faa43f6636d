/*
 * Walks a type once to tell whether it names a parameter and whether it borrows, optionally
 * collecting pointers to the nodes a rewrite changes.
 */
#include "visitor/type_visitor.h"

namespace vl {

void TypeVisitor::visit(Lifetime& lt) {
  if (lt.ident.text != "static") {
    found_borrow_ = true;
  }
  // Even `'static` is collected here, though it leaves the borrow flag alone.
  if (sites_ != nullptr) {
    sites_->lifetimes.push_back(&lt);
  }
}

void TypeVisitor::visit(TypePath& path) {
  // Null means the path names no parameter; an empty optional means a parameter that does not
  // borrow.
  if (const std::optional<Ident>* entry = find_bare_param(path, *param_map_)) {
    found_param_ = true;
    if (entry->has_value()) {
      found_borrow_ = true;
      if (sites_ != nullptr) {
        // Points at the identifier inside the entry, which must outlive the sites.
        sites_->params.emplace_back(&path, &**entry);
      }
    }
  }
  walk_fields(path);
}

auto check_type_for_parameters(const Type& ty, const ParamMap& param_map) -> std::pair<bool, bool> {
  TypeVisitor visitor(param_map);
  // The shared walk takes a mutable type; this visitor never writes to it.
  visitor.walk(const_cast<Type&>(ty));  // NOLINT(cppcoreguidelines-pro-type-const-cast)
  return {visitor.found_param(), visitor.found_borrow()};
}

auto check_type_for_parameters(Type& ty, const ParamMap& param_map, RewriteSites& sites)
    -> std::pair<bool, bool> {
  TypeVisitor visitor(param_map, &sites);
  visitor.walk(ty);
  return {visitor.found_param(), visitor.found_borrow()};
}

}  // namespace vl
