// The walk the derive's own visitors share: one compiled descent through a
// type (expressions inside it included) with two overridable hooks.
#pragma once

#include "syntax/ident.h"

namespace vl {

struct Type;
struct TypePath;

class TypeWalker {
 public:
  TypeWalker() = default;
  TypeWalker(const TypeWalker&) = default;
  auto operator=(const TypeWalker&) -> TypeWalker& = default;
  virtual ~TypeWalker() = default;

  // Every lifetime the walk reaches; a leaf.
  virtual void visit(Lifetime& lt);
  // Every type path; the default descends with walk_fields.
  virtual void visit(TypePath& path);

  // Walks `ty` and everything it holds, calling the hooks on the way.
  void walk(Type& ty);
  // The default descent into the fields of `path`.
  void walk_fields(TypePath& path);
};

}  // namespace vl
