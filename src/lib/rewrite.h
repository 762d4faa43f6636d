// Rewritten copies of a type: every lifetime replaced, and borrowing
// parameters replaced by their counterparts.
#pragma once

#include <string_view>

#include "lib/param_map.h"
#include "syntax/expr.h"
#include "syntax/ty.h"

namespace vl {

// A lifetime from its text, apostrophe included ("'vl"), on the call-site
// span. Precondition: `text` is an apostrophe followed by an identifier.
auto custom_lt(std::string_view text) -> Lifetime;

// The `param_map` entry named by a type path that is a bare identifier: no
// qualified self, no leading `::`, one segment without arguments. Null when
// the path has another form or names no type parameter of the item. Raw and
// plain spellings of one name (`r#T`, `T`) find the same entry.
auto find_bare_param(const TypePath& path, const ParamMap& param_map) -> const std::optional<Ident>*;

// Replaces every lifetime it reaches by a copy of its own.
class ReplaceLifetime {
 public:
  explicit ReplaceLifetime(Lifetime replacement) : replacement_(std::move(replacement)) {}

  void visit(Lifetime& lt) { lt = replacement_; }

 private:
  Lifetime replacement_;
};

// Replaces every lifetime it reaches, and every bare one-segment type path
// that names a borrowing parameter by that parameter's counterpart.
class ReplaceLifetimeAndTy {
 public:
  ReplaceLifetimeAndTy(Lifetime replacement, const ParamMap& param_map)
      : replacement_(std::move(replacement)), param_map_(&param_map) {}

  void visit(Lifetime& lt) { lt = replacement_; }
  void visit(TypePath& path);

 private:
  Lifetime replacement_;
  const ParamMap* param_map_;
};

// A copy of `ty` with every lifetime the type walk reaches replaced by
// `lifetime`. `ty` is left unchanged.
auto replace_lifetime(const Type& ty, Lifetime lifetime) -> Type;

// A copy of `ty` with every lifetime replaced by `lifetime` and every bare
// path naming a borrowing parameter replaced by its counterpart, which keeps
// its own span. `ty` and `param_map` are left unchanged.
auto replace_lifetime_and_type(const Type& ty, Lifetime lifetime, const ParamMap& param_map) -> Type;

}  // namespace vl
