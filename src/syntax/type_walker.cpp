/*
 * Instantiates the generic walk once for TypeWalker; nodes come back through the virtual visit, so
 * derived visitors share it.
 */
#include "syntax/type_walker.h"

#include "syntax/syntax.h"
#include "syntax/walk.h"

namespace vl {

void TypeWalker::visit(Lifetime& /*lt*/) {}

void TypeWalker::visit(TypePath& path) { walk_fields(path); }

void TypeWalker::walk(Type& ty) { vl::walk(*this, ty); }

void TypeWalker::walk_fields(TypePath& path) { vl::walk_fields(*this, path); }

}  // namespace vl
