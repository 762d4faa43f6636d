/*
 * Supplies the substitutions applied while types, bounds and predicates are printed from the
 * item's tree into the impl. A hook returns true once it has written a replacement and false to
 * leave the node as it stands. One family replaces lifetimes generally, sparing `'static` and
 * those bound by a `for<...>`; the other replaces just the item's own lifetime and can also swap
 * in counterparts and the source type. The path tests use node arithmetic: a first child is at `n
 * + 1`, and `tree.end(n)` is one past the subtree.
 */
#include "lib/rewrite.h"

#include "lib/params.h"
#include "parse/error.h"
#include "tree/views.h"

namespace vl {
namespace {

// An apostrophe followed by an ASCII or non-ASCII identifier.
auto is_lifetime_text(std::string_view text) -> bool {
  auto starts = [](char c) {
    return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           static_cast<unsigned char>(c) >= 0x80;
  };
  if (text.size() < 2 || text[0] != '\'' || !starts(text[1])) {
    return false;
  }
  for (char c : text.substr(2)) {
    if (!starts(c) && !(c >= '0' && c <= '9')) {
      return false;
    }
  }
  return true;
}

// TypePath `n` is `Self` alone.
auto is_bare_self(const Tree& tree, NodeId n) -> bool {
  // TypePath, Path, PathSegment, Ident.
  const NodeId p = n + 1;
  return tree.kind(p) == NodeKind::Path && !tree.has(p, kFlagLeadingColon) &&
         tree.end(p) == p + 3 && tree.text(p + 2) == "Self";
}

}  // namespace

auto custom_lt(std::string_view text) -> Lifetime {
  // The check must come before `substr(1)`, which drops the apostrophe: `'vl` gives the identifier
  // `vl`, while `vl` or `'1a` fails.
  VL_CHECK(is_lifetime_text(text));
  return Lifetime{Span::call_site(), Ident{text.substr(1), Span::call_site()}};
}

auto find_bare_param(const Tree& tree, NodeId path, const ParamMap& param_map)
    -> const ParamMap::Entry* {
  // TypePath, then Path (no QSelf before it), one PathSegment holding only
  // its Ident.
  const NodeId p = path + 1;
  const NodeId segment = p + 1;
  // For `T` at node n, the path is n+1, the segment n+2, the identifier n+3, and both ends are
  // n+4. `T::Item` or `T<u8>` ends later and is turned down.
  if (param_map.empty() || tree.kind(p) != NodeKind::Path || tree.has(p, kFlagLeadingColon) ||
      tree.end(p) != segment + 2 || tree.end(segment) != segment + 2) {
    return nullptr;
  }
  // The entry may be a plain parameter's, so callers must test `borrowing` themselves.
  return param_map.find_either_spelling(tree.text(segment + 1));
}

auto is_binder_lifetime(const Tree& tree, NodeId root, NodeId n) -> bool {
  const std::string_view name = tree.name_of(n);
  for (NodeId m = root; m < n; ++m) {
    if (tree.kind(m) != NodeKind::BoundLifetimes) {
      continue;
    }
    // What the binder covers: the node it is a child of (a function
    // pointer, a trait bound, a predicate, a closure), the nearest node
    // before it whose subtree holds it.
    NodeId owner = root;
    // Walking back from the binder, the first node whose end lies past `m` is its parent, since
    // earlier siblings end at or before `m`.
    for (NodeId x = m; x > root; --x) {
      if (tree.end(x - 1) > m) {
        owner = x - 1;
        break;
      }
    }
    // The binder's scope closed before `n`: in `(for<'a> fn(&'a u8), &'a u8)` the second `'a` is
    // not bound by it.
    if (tree.end(owner) <= n) {
      continue;
    }
    for (NodeId param : tree.children(m)) {
      if (LifetimeParamRef{{&tree, param}}.name() == name) {
        return true;
      }
    }
  }
  return false;
}

void ReplaceLifetime::print_type(const Tree& tree, NodeId ty, TokenStream& out) const {
  // `root_` and `binders_` are state for the `lifetime` hook, so they must be set before `print`
  // runs. The scan spares types without a binder the costly search per lifetime.
  root_ = ty;
  binders_ = false;
  for (NodeId n = ty; n < tree.end(ty) && !binders_; ++n) {
    binders_ = tree.kind(n) == NodeKind::BoundLifetimes;
  }
  print(tree, ty, out, this);
}

auto ReplaceLifetime::lifetime(const Tree& tree, NodeId n, TokenStream& out) const -> bool {
  if (tree.name_of(n) == "static" || (binders_ && is_binder_lifetime(tree, root_, n))) {
    return false;
  }
  out.lifetime(replacement_.ident.text.view(), replacement_.apostrophe, replacement_.ident.span);
  return true;
}

auto ReplaceLifetimeAndTy::type_path(const Tree& tree, NodeId n, TokenStream& out) const -> bool {
  const ParamMap::Entry* entry = find_bare_param(tree, n, *param_map_);
  if (entry == nullptr || !entry->borrowing) {
    return false;
  }
  write_counterpart(*entry, out);
  return true;
}

auto ItemSide::lifetime(const Tree& tree, NodeId n, TokenStream& out) const -> bool {
  // An item without a lifetime has an empty name here, so nothing is replaced. Other lifetimes,
  // `'static` included, stay as written.
  if (item_lifetime_.empty() || tree.name_of(n) != item_lifetime_) {
    return false;
  }
  out.lifetime(replacement_.ident.text.view(), replacement_.apostrophe, replacement_.ident.span);
  return true;
}

auto ItemSide::leading_param(const Tree& tree, NodeId n, const ParamMap& param_map)
    -> const ParamMap::Entry* {
  // TypePath, then Path (no QSelf before it), its first PathSegment holding
  // only its Ident.
  const NodeId p = n + 1;
  const NodeId segment = p + 1;
  // Unlike `find_bare_param`, the end of the whole path is not tested, so `T::Item` matches
  // through its leading `T`.
  if (tree.kind(p) != NodeKind::Path || tree.has(p, kFlagLeadingColon) ||
      tree.end(segment) != segment + 2) {
    return nullptr;
  }
  const ParamMap::Entry* entry = param_map.find_either_spelling(tree.text(segment + 1));
  return entry != nullptr && entry->borrowing ? entry : nullptr;
}

auto ItemSide::type_path(const Tree& tree, NodeId n, TokenStream& out) const -> bool {
  // Without a map only lifetimes change, and paths, `Self` included, are kept.
  if (param_map_ == nullptr) {
    return false;
  }
  if (source_self_ != nullptr && is_bare_self(tree, n)) {
    source_self_->write(out);
    return true;
  }
  const ParamMap::Entry* entry = leading_param(tree, n, *param_map_);
  if (entry == nullptr) {
    return false;
  }
  write_counterpart(*entry, out);
  // The rest of the path: `::` and the segments after the first.
  const NodeId path = n + 1;
  const NodeId second = tree.end(path + 1);
  if (second >= tree.end(path)) {
    return true;
  }
  const uint32_t colons = tree.node(path + 1).token_end;
  const bool written = colons + 1 < tree.node(second).token_begin + 1 &&
                       tree.token(colons).kind == TokenKind::Punct &&
                       tree.token(colons + 1).kind == TokenKind::Punct;
  // Joint spacing on the first colon makes the pair read as one `::`.
  out.punct(':', Spacing::Joint, written ? tree.token(colons).span : Span::call_site());
  out.punct(':', Spacing::Alone, written ? tree.token(colons + 1).span : Span::call_site());
  // Passing `this` on lets generic arguments in the later segments be rewritten too.
  print_range(tree, second, tree.end(path), out, this);
  return true;
}

auto ItemSide::source_differs(const Tree& tree, NodeId first, NodeId last,
                              std::string_view item_lifetime, const ParamMap& param_map) -> bool {
  // These tests must stay in step with the `lifetime` and `type_path` hooks: a substitution missed
  // here would leave out a source-side predicate. With item lifetime `'a`, `U: Tr<'a>` differs,
  // while `u8: Copy` does not.
  for (NodeId n = first; n < last; ++n) {
    if (tree.kind(n) == NodeKind::Lifetime) {
      if (!item_lifetime.empty() && tree.name_of(n) == item_lifetime) {
        return true;
      }
    } else if (tree.kind(n) == NodeKind::TypePath) {
      if (is_bare_self(tree, n) || leading_param(tree, n, param_map) != nullptr) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace vl
