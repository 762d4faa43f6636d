// Tells, for every item and helper-attribute variant that vl_expand_digest
// runs the derive on (item_variants.h), which of the item shapes below it
// has, read from its syntax tree, so that tests/expand_diff.py --classes can
// count the changed outputs per shape and find changes outside them.
//
//   vl_expand_classes [DIR] [--only FILE]...
//
// One line per item and variant: `path/under/DIR.rs:LINE:COL VARIANT CLASSES`,
// CLASSES being the names below joined by `,`, or `-` for none. An item that
// the derive refuses (or that does not parse) has none. The shapes:
//
//   where            a where clause with a predicate
//   lifetime_bound   a bound on the lifetime parameter
//   param_lifetime   a type-parameter bound that names the lifetime parameter
//   source_bound     a borrowing parameter with a bound other than `?Sized`,
//                    or a type-parameter bound that names a borrowing
//                    parameter (as a type path or its first segment)
//   const_param      a const parameter without a default
//   counterpart      a borrowing parameter whose counterpart name is that of
//                    a declared type or const parameter or of another
//                    borrowing parameter's counterpart
//   binder           (borrowed impl) a field without `#[vorlin(clone)]`
//                    whose type holds a `for<...>` binder
//   static           (borrowed impl) a field without `#[vorlin(clone)]`
//                    whose type holds `'static` and another lifetime or a
//                    type parameter
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "corpus_files.h"
#include "item_variants.h"
#include "lex/lexer.h"
#include "lib/attrs.h"
#include "lib/params.h"
#include "tree/grammar.h"
#include "tree/parser.h"
#include "tree/views.h"

namespace fs = std::filesystem;

namespace {

using vl::NodeId;
using vl::NodeKind;
using vl::Tree;

// Whether some node of [first, last) satisfies `pred`.
template <class P>
auto any_node(const Tree& tree, NodeId first, NodeId last, P&& pred) -> bool {
  for (NodeId n = first; n < last; ++n) {
    if (pred(tree, n)) {
      return true;
    }
  }
  return false;
}

// A type path whose first segment is `name` (no qualified self, no leading
// `::`), as `T` and `T::Assoc` name the parameter `T`.
auto path_names(const Tree& tree, NodeId n, const std::set<std::string_view>& names) -> bool {
  if (tree.kind(n) != NodeKind::TypePath) {
    return false;
  }
  vl::TypePathRef p{{&tree, n}};
  if (p.qself().valid() || p.path().leading_colon()) {
    return false;
  }
  vl::PathSegmentRef s = p.path().first_segment();
  return names.count(vl::unraw(s.name())) != 0;
}

auto classes_of(const vl::TokenStream& input) -> std::vector<std::string_view> {
  std::vector<std::string_view> out;
  Tree tree;
  vl::Status parsed =
      vl::parse_tree(input, tree, [](vl::Parser& p) { return vl::parse_derive_input(p); });
  if (!parsed.ok()) {
    return out;
  }
  vl::DeriveInputRef item{{&tree, 0}};
  if (item.is_union()) {
    return out;
  }
  const vl::MayBorrowAttr may_borrow = vl::get_may_borrow_attr(tree, item.attrs());
  if (may_borrow.malformed) {
    return out;
  }
  std::vector<NodeId> lifetimes;
  std::vector<NodeId> type_params;
  std::vector<NodeId> const_params;
  std::set<std::string_view> borrowing;
  std::set<std::string> declared;
  for (NodeId p : item.generics().params()) {
    switch (tree.kind(p)) {
      case NodeKind::LifetimeParam:
        lifetimes.push_back(p);
        break;
      case NodeKind::TypeParam: {
        type_params.push_back(p);
        vl::TypeParamRef t{{&tree, p}};
        declared.insert(std::string(vl::unraw(t.name())));
        if (vl::is_borrowing_param(tree, p, may_borrow.set)) {
          borrowing.insert(vl::unraw(t.name()));
        }
        break;
      }
      case NodeKind::ConstParam:
        const_params.push_back(p);
        declared.insert(std::string(vl::unraw(vl::ConstParamRef{{&tree, p}}.name())));
        break;
      default:
        break;
    }
  }
  if (lifetimes.size() > 1) {
    return out;
  }
  const bool borrowed = !lifetimes.empty() || !borrowing.empty();
  const std::string_view lifetime =
      lifetimes.empty() ? std::string_view() : vl::LifetimeParamRef{{&tree, lifetimes[0]}}.name();

  vl::WhereClauseRef where = item.where_clause();
  if (where.valid() && where.predicates().begin() != where.predicates().end()) {
    out.push_back("where");
  }
  if (!lifetimes.empty()) {
    vl::LifetimeParamRef l{{&tree, lifetimes[0]}};
    if (l.bounds().begin() != l.bounds().end()) {
      out.push_back("lifetime_bound");
    }
  }
  bool param_lifetime = false;
  bool source_bound = false;
  for (NodeId p : type_params) {
    vl::TypeParamRef t{{&tree, p}};
    const NodeId first = t.bounds_begin();
    const NodeId last = t.bounds_end();
    param_lifetime =
        param_lifetime ||
        (!lifetime.empty() && any_node(tree, first, last, [&](const Tree& tr, NodeId n) {
          return tr.kind(n) == NodeKind::Lifetime && tr.name_of(n) == lifetime;
        }));
    const bool own = borrowing.count(vl::unraw(t.name())) != 0;
    for (NodeId b : t.bounds()) {
      const bool maybe_sized = tree.kind(b) == NodeKind::TraitBound &&
                               vl::TraitBoundRef{{&tree, b}}.is_maybe() &&
                               vl::TraitBoundRef{{&tree, b}}.path().is_ident("Sized");
      source_bound = source_bound || (own && !maybe_sized) ||
                     any_node(tree, b, tree.end(b), [&](const Tree& tr, NodeId n) {
                       return path_names(tr, n, borrowing);
                     });
    }
  }
  if (param_lifetime) {
    out.push_back("param_lifetime");
  }
  if (source_bound) {
    out.push_back("source_bound");
  }
  for (NodeId c : const_params) {
    if (vl::ConstParamRef{{&tree, c}}.default_value() == vl::kNoNode) {
      out.push_back("const_param");
      break;
    }
  }
  std::set<std::string> counterparts;
  bool taken = false;
  for (std::string_view name : borrowing) {
    std::string counterpart = std::string(name) + "VLParamC";
    taken = taken || declared.count(counterpart) != 0 || !counterparts.insert(counterpart).second;
  }
  if (taken) {
    out.push_back("counterpart");
  }
  if (!borrowed) {
    return out;
  }
  bool binder = false;
  bool static_mixed = false;
  auto field = [&](NodeId f) {
    vl::FieldRef r{{&tree, f}};
    if (vl::has_attr(tree, r.attrs(), "clone")) {
      return;
    }
    const NodeId ty = r.ty().id;
    binder = binder || any_node(tree, ty, tree.end(ty), [](const Tree& tr, NodeId n) {
               return tr.kind(n) == NodeKind::BoundLifetimes;
             });
    bool has_static = false;
    bool other = false;
    for (NodeId n = ty; n < tree.end(ty); ++n) {
      if (tree.kind(n) == NodeKind::Lifetime) {
        (tree.name_of(n) == "static" ? has_static : other) = true;
      } else if (tree.kind(n) == NodeKind::TypePath) {
        vl::TypePathRef p{{&tree, n}};
        std::string_view single = p.single_name();
        other = other || (!single.empty() && declared.count(std::string(vl::unraw(single))) != 0);
      }
    }
    static_mixed = static_mixed || (has_static && other);
  };
  if (item.is_enum()) {
    for (NodeId v : item.variants()) {
      for (NodeId f : vl::VariantRef{{&tree, v}}.fields().fields()) {
        field(f);
      }
    }
  } else {
    for (NodeId f : item.fields().fields()) {
      field(f);
    }
  }
  if (binder) {
    out.push_back("binder");
  }
  if (static_mixed) {
    out.push_back("static");
  }
  return out;
}

}  // namespace

auto main(int argc, char** argv) -> int {
  fs::path root = "/usr/share/cargo/registry";
  std::set<std::string> only;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--only" && i + 1 < argc) {
      only.insert(argv[++i]);
    } else {
      root = arg;
    }
  }
  std::vector<fs::path> files = vl::corpus::rust_files(root);
  if (files.empty()) {
    std::fprintf(stderr, "no Rust sources under %s\n", root.c_str());
    return 2;
  }
  size_t items = 0;
  for (const fs::path& f : files) {
    std::string name = fs::is_directory(root) ? f.lexically_relative(root).string() : f.string();
    if (!only.empty() && only.count(name) == 0) {
      continue;
    }
    vl::LexResult lexed = vl::lex(vl::corpus::read_file(f));
    if (!lexed.ok()) {
      continue;
    }
    items += vl::corpus::variants::for_each_item_variant(
        *lexed.source, name,
        [&](const std::string& where, const char* variant, const vl::TokenStream& input) {
          std::string joined;
          for (std::string_view c : classes_of(input)) {
            joined += joined.empty() ? "" : ",";
            joined += c;
          }
          std::printf("%s %s %s\n", where.c_str(), variant, joined.empty() ? "-" : joined.c_str());
        });
  }
  std::fprintf(stderr, "items %zu\n", items);
  return 0;
}
