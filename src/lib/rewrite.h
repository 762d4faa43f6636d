// Rewriting of a type while it is printed: its lifetimes replaced (but
// `'static` and a binder's), and borrowing parameters replaced by their
// counterparts; and the item's own bounds and predicates as one side of the
// impl reads them. The type's tree is only read.
#pragma once

#include <string_view>
#include <utility>

#include "lib/param_map.h"
#include "tokens/ident.h"
#include "tokens/token_stream.h"
#include "tree/print.h"
#include "tree/tree.h"

namespace vl {

// A lifetime from its text, apostrophe included ("'vl"), on the call-site
// span. Precondition: `text` is an apostrophe followed by an identifier.
auto custom_lt(std::string_view text) -> Lifetime;

// The `param_map` entry named by TypePath node `path` when it is a bare
// identifier: no qualified self, no leading `::`, one segment without
// arguments. Null when the path has another form or names no type parameter
// of the item. Raw and plain spellings of one name (`r#T`, `T`) find the
// same entry.
auto find_bare_param(const Tree& tree, NodeId path, const ParamMap& param_map)
    -> const ParamMap::Entry*;

// Whether Lifetime node `n`, within the subtree of `root`, is one that a
// `for<...>` binder inside that subtree declares: at the binder or at a
// use inside what the binder covers.
auto is_binder_lifetime(const Tree& tree, NodeId root, NodeId n) -> bool;

// Writes every lifetime of a type as the replacement, span included, but
// `'static` and the lifetimes that a `for<...>` binder inside the type
// declares; type paths are printed as they stand, with the substitution
// applied inside them.
class ReplaceLifetime : public Substitution {
 public:
  explicit ReplaceLifetime(Lifetime replacement) : replacement_(std::move(replacement)) {}
  auto lifetime(const Tree& tree, NodeId n, TokenStream& out) const -> bool override;

  // Prints type `ty` with this substitution.
  void print_type(const Tree& tree, NodeId ty, TokenStream& out) const;

 private:
  Lifetime replacement_;
  // The type being printed, within which binders are looked for, and
  // whether it holds one.
  mutable NodeId root_ = 0;
  mutable bool binders_ = false;
};

// Also writes every bare type path naming a borrowing parameter as that
// parameter's counterpart, which is not descended into.
class ReplaceLifetimeAndTy : public ReplaceLifetime {
 public:
  ReplaceLifetimeAndTy(Lifetime replacement, const ParamMap& param_map)
      : ReplaceLifetime(std::move(replacement)), param_map_(&param_map) {}
  auto type_path(const Tree& tree, NodeId n, TokenStream& out) const -> bool override;

 private:
  const ParamMap* param_map_;
};

// Writes the item's own bounds and where-predicates as one side of the impl
// reads them: the item's lifetime parameter as `replacement`, every other
// lifetime (`'static`, a binder's) as written. The source side also writes
// each borrowing parameter as its counterpart, both as a bare path and as
// the first segment of a longer one (`T::Item`), and `Self` as the source
// type `source_self`.
class ItemSide : public Substitution {
 public:
  // Writes the source type in place of `Self`.
  class SelfType {
   public:
    virtual ~SelfType() = default;
    virtual void write(TokenStream& out) const = 0;
  };

  // The target side: only the item's lifetime changes.
  ItemSide(std::string_view item_lifetime, Lifetime replacement)
      : item_lifetime_(item_lifetime), replacement_(std::move(replacement)) {}
  // The source side.
  ItemSide(std::string_view item_lifetime, Lifetime replacement, const ParamMap& param_map,
           const SelfType& source_self)
      : item_lifetime_(item_lifetime),
        replacement_(std::move(replacement)),
        param_map_(&param_map),
        source_self_(&source_self) {}
  auto lifetime(const Tree& tree, NodeId n, TokenStream& out) const -> bool override;
  auto type_path(const Tree& tree, NodeId n, TokenStream& out) const -> bool override;

  // Whether the nodes [first, last) read differently on the source side
  // than on the target side: they name the item's lifetime, a borrowing
  // parameter or `Self`.
  static auto source_differs(const Tree& tree, NodeId first, NodeId last,
                             std::string_view item_lifetime, const ParamMap& param_map) -> bool;

 private:
  // The borrowing parameter's entry when TypePath `n` is `T` or `T::...`
  // for one, else null.
  static auto leading_param(const Tree& tree, NodeId n, const ParamMap& param_map)
      -> const ParamMap::Entry*;

  // Empty when the item has no lifetime parameter.
  std::string_view item_lifetime_;
  Lifetime replacement_;
  const ParamMap* param_map_ = nullptr;
  const SelfType* source_self_ = nullptr;
};

// Writes type `ty` with every lifetime that the printer reaches written as
// `lifetime` (the item's, `'_`, any other named one) but `'static` and those
// a `for<...>` binder inside the type declares, at the binder and at every
// use. Macro tokens are written as they stand.
void replace_lifetime(const Tree& tree, NodeId ty, Lifetime lifetime, TokenStream& out);

// Writes type `ty` with its lifetimes written as replace_lifetime writes
// them, and every bare path naming a borrowing parameter written as its
// counterpart, which keeps its own span.
void replace_lifetime_and_type(const Tree& tree, NodeId ty, Lifetime lifetime,
                               const ParamMap& param_map, TokenStream& out);

}  // namespace vl
