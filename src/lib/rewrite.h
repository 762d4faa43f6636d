// Rewritten copies of a type: every lifetime replaced, and borrowing
// parameters replaced by their counterparts.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "lib/param_map.h"
#include "syntax/expr.h"
#include "syntax/generics.h"
#include "syntax/ty.h"
#include "syntax/walk.h"

namespace vl {

// A lifetime from its text, apostrophe included ("'vl"), on the call-site
// span. Precondition: `text` is an apostrophe followed by an identifier.
auto custom_lt(std::string_view text) -> Lifetime;

// The `param_map` entry named by a type path that is a bare identifier: no
// qualified self, no leading `::`, one segment without arguments. Null when
// the path has another form or names no type parameter of the item. Raw and
// plain spellings of one name (`r#T`, `T`) find the same entry.
auto find_bare_param(const TypePath& path, const ParamMap& param_map) -> const std::optional<Ident>*;

// A node with a `for<...>` binder: fn pointer types, trait bounds,
// where-predicates, closures.
template <class N>
concept HasBinder = requires(N& node) {
  requires std::is_same_v<std::remove_cvref_t<decltype(node.lifetimes)>, std::optional<BoundLifetimes>>;
};

// Where `'_` is an elided lifetime of the fn signature itself: in a fn
// pointer type and in `Fn(...) -> ...` arguments.
template <class N>
concept ElidesInSignature = std::is_same_v<std::remove_const_t<N>, TypeBareFn> ||
                            std::is_same_v<std::remove_const_t<N>, ParenthesizedGenericArguments>;

template <class N>
concept OpensLifetimeScope = HasBinder<N> || ElidesInSignature<N>;

// The lifetimes local to the type at the walk's position: those declared by
// the `for<...>` binders around it, and `'_` inside a fn signature. They
// borrow from nothing outside the type (`for<'b> fn(&'b u8)` is `'static`),
// and renaming them to a lifetime the impl declares would shadow that
// lifetime or tie the signature to it, which the compiler rejects.
class BinderScope {
 public:
  auto is_bound(const Lifetime& lt) const -> bool;

  // Walks `node` with its local lifetimes in scope.
  template <class V, OpensLifetimeScope N>
  void walk_in_scope(V& v, N& node) {
    size_t mark = bound_.size();
    if constexpr (HasBinder<N>) {
      if (node.lifetimes) {
        for (const LifetimeParam& param : node.lifetimes->lifetimes.values) {
          bound_.push_back(param.lifetime.ident.text);
        }
      }
    }
    if constexpr (ElidesInSignature<N>) {
      bound_.emplace_back("_");
    }
    walk_fields(v, node);
    bound_.resize(mark);
  }

 private:
  std::vector<std::string> bound_;
};

// The rewriting walk both rewriters share (one instantiation of the walk
// serves both): every lifetime it reaches, except `'static` (the same
// lifetime in target and source) and those local to the type, becomes a
// copy of the replacement; with a `param_map`, every bare one-segment type
// path that names a borrowing parameter becomes that parameter's
// counterpart and is not descended into.
class LifetimeRewriter {
 public:
  void visit(Lifetime& lt) {
    if (lt.ident.text != "static" && !scope_.is_bound(lt)) {
      lt = replacement_;
    }
  }
  void visit(TypePath& path);
  template <OpensLifetimeScope N>
  void visit(N& node) {
    scope_.walk_in_scope(*this, node);
  }

  // Rewrites `ty` in place.
  void rewrite(Type& ty);

 protected:
  LifetimeRewriter(Lifetime replacement, const ParamMap* param_map)
      : replacement_(std::move(replacement)), param_map_(param_map) {}

 private:
  Lifetime replacement_;
  const ParamMap* param_map_;
  BinderScope scope_;
};

// Replaces lifetimes; type paths get the walk's default treatment.
class ReplaceLifetime : public LifetimeRewriter {
 public:
  explicit ReplaceLifetime(Lifetime replacement) : LifetimeRewriter(std::move(replacement), nullptr) {}
};

// Replaces lifetimes, and borrowing parameters by their counterparts.
class ReplaceLifetimeAndTy : public LifetimeRewriter {
 public:
  ReplaceLifetimeAndTy(Lifetime replacement, const ParamMap& param_map)
      : LifetimeRewriter(std::move(replacement), &param_map) {}
};

// A copy of `ty` with every lifetime the type walk reaches, other than
// `'static` and those local to the type (see BinderScope), replaced by
// `lifetime`. `ty` is left unchanged.
auto replace_lifetime(const Type& ty, Lifetime lifetime) -> Type;

// A copy of `ty` with every lifetime but `'static` and those local to the
// type replaced by `lifetime`, and every bare path naming a borrowing parameter replaced by
// its counterpart, which keeps its own span. `ty` and `param_map` are left
// unchanged.
auto replace_lifetime_and_type(const Type& ty, Lifetime lifetime, const ParamMap& param_map) -> Type;

}  // namespace vl
