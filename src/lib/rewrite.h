// Rewritten copies of a type: every lifetime replaced, and borrowing
// parameters replaced by their counterparts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lib/param_map.h"
#include "syntax/expr.h"
#include "syntax/generics.h"
#include "syntax/ty.h"
#include "syntax/type_walker.h"

namespace vl {

// A lifetime from its text, apostrophe included ("'vl"), on the call-site
// span. Precondition: `text` is an apostrophe followed by an identifier.
auto custom_lt(std::string_view text) -> Lifetime;

// The `param_map` entry named by a type path that is a bare identifier: no
// qualified self, no leading `::`, one segment without arguments. Null when
// the path has another form or names no type parameter of the item. Raw and
// plain spellings of one name (`r#T`, `T`) find the same entry.
auto find_bare_param(const TypePath& path, const ParamMap& param_map)
    -> const std::optional<Ident>*;

// Makes `path`, a bare path as find_bare_param accepts, name `counterpart`.
void replace_with_counterpart(TypePath& path, const Ident& counterpart);

// The rewriting walk both rewriters share (one instantiation of the walk
// serves both): every lifetime it reaches becomes a copy of the
// replacement, span included; with a `param_map`, every bare one-segment
// type path that names a borrowing parameter becomes that parameter's
// counterpart and is not descended into.
class LifetimeRewriter : public TypeWalker {
 public:
  void visit(Lifetime& lt) override { lt = replacement_; }
  void visit(TypePath& path) override;

  // Rewrites `ty` in place.
  void rewrite(Type& ty);

 protected:
  LifetimeRewriter(Lifetime replacement, const ParamMap* param_map)
      : replacement_(std::move(replacement)), param_map_(param_map) {}

 private:
  Lifetime replacement_;
  const ParamMap* param_map_;
};

// Replaces lifetimes; type paths get the walk's default treatment.
class ReplaceLifetime : public LifetimeRewriter {
 public:
  explicit ReplaceLifetime(Lifetime replacement)
      : LifetimeRewriter(std::move(replacement), nullptr) {}
};

// Replaces lifetimes, and borrowing parameters by their counterparts.
class ReplaceLifetimeAndTy : public LifetimeRewriter {
 public:
  ReplaceLifetimeAndTy(Lifetime replacement, const ParamMap& param_map)
      : LifetimeRewriter(std::move(replacement), &param_map) {}
};

// A copy of `ty` with every lifetime the type walk reaches replaced by
// `lifetime`: the item's, `'static`, `'_` and those a `for<...>` binder
// inside the type declares, at the binder and at every use. `ty` is left
// unchanged.
auto replace_lifetime(const Type& ty, Lifetime lifetime) -> Type;

// A copy of `ty` with every lifetime replaced by `lifetime`, and every bare
// path naming a borrowing parameter replaced by its counterpart, which keeps
// its own span. `ty` and `param_map` are left unchanged.
auto replace_lifetime_and_type(const Type& ty, Lifetime lifetime, const ParamMap& param_map)
    -> Type;

}  // namespace vl
