// The variant view of a struct or enum: its variants, their fields with
// positions and binding names, and the match pattern and constructor of
// each variant. Views read the item's tree and allocate nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "parse/error.h"
#include "quote/token_builder.h"
#include "tree/tree.h"

namespace vl {

// The span of the first and of the last token that print(tree, n) writes;
// the call site when it writes none.
auto first_printed_span(const Tree& tree, NodeId n) -> Span;
auto last_printed_span(const Tree& tree, NodeId n) -> Span;

// One field of a variant, bound in the match pattern as `__binding_N`.
struct BindingInfo {
  // The Field node.
  NodeId field = kNoNode;
  uint32_t position = 0;
  // Where the binding name is located: at the field's name, or at the
  // first token of a positional field's type; it resolves at the call site.
  Span binding;
};

// `__binding_N`, the binding name of the field at `position`, written in
// `buffer`.
auto binding_name(size_t position, char (&buffer)[32]) -> std::string_view;

// Writes the binding name of the field at `position` on `span`.
void write_binding(size_t position, Span span, TokenStream& out);

enum class FieldsStyle { Named, Unnamed, Unit };

// The fields of one variant as bindings, in declaration order.
class Bindings {
 public:
  class Iter {
   public:
    Iter(const Tree* tree, NodeId at, uint32_t position)
        : tree_(tree), at_(at), position_(position) {}
    auto operator*() const -> BindingInfo;
    auto operator++() -> Iter& {
      at_ = tree_->end(at_);
      ++position_;
      return *this;
    }
    auto operator!=(const Iter& other) const -> bool { return at_ != other.at_; }

   private:
    const Tree* tree_;
    NodeId at_;
    uint32_t position_;
  };

  Bindings(const Tree* tree, NodeId fields) : tree_(tree), fields_(fields) {}
  auto begin() const -> Iter { return Iter(tree_, fields_ + 1, 0); }
  auto end() const -> Iter { return Iter(tree_, tree_->end(fields_), 0); }
  auto size() const -> size_t { return tree_->child_count(fields_); }
  auto empty() const -> bool { return tree_->end(fields_) == fields_ + 1; }

 private:
  const Tree* tree_;
  NodeId fields_;
};

// A struct (no prefix, the struct's name) or one enum variant (the enum's
// name as prefix, the variant's name).
struct VariantInfo {
  const Tree* tree = nullptr;
  // The Ident nodes of the prefix (kNoNode for a struct) and the name.
  NodeId prefix = kNoNode;
  NodeId name = kNoNode;
  // The FieldsNamed, FieldsUnnamed or FieldsUnit node.
  NodeId fields = kNoNode;
  FieldsStyle style = FieldsStyle::Unit;

  auto bindings() const -> Bindings { return Bindings(tree, fields); }
};

// The variants of a struct or enum, in declaration order.
class VariantView {
 public:
  class Iter {
   public:
    Iter(const VariantView* view, NodeId at) : view_(view), at_(at) {}
    auto operator*() const -> VariantInfo { return view_->info(at_); }
    auto operator++() -> Iter& {
      at_ = view_->tree_->end(at_);
      return *this;
    }
    auto operator!=(const Iter& other) const -> bool { return at_ != other.at_; }

   private:
    const VariantView* view_;
    NodeId at_;
  };

  VariantView() = default;
  auto begin() const -> Iter { return Iter(this, first_); }
  auto end() const -> Iter { return Iter(this, last_); }
  auto size() const -> size_t;
  auto operator[](size_t i) const -> VariantInfo;

 private:
  friend auto build_variant_view(const Tree& tree, NodeId item) -> Parsed<VariantView>;
  friend auto fill_variant_view(const Tree& tree, NodeId item, VariantView& view) -> Status;

  // The variant at node `at`: the DataStruct node of a struct, or a Variant.
  auto info(NodeId at) const -> VariantInfo;

  const Tree* tree_ = nullptr;
  NodeId item_ = kNoNode;
  bool is_enum_ = false;
  NodeId first_ = 0;
  NodeId last_ = 0;
};

// The variants of DeriveInput node `item`; a union is refused with
// "unexpected unsupported untagged union" over the whole item. The view
// reads the tree, which must outlive it.
auto build_variant_view(const Tree& tree, NodeId item) -> Parsed<VariantView>;
auto fill_variant_view(const Tree& tree, NodeId item, VariantView& view) -> Status;

// `P::V` or `S`: the variant's path.
void write_variant_path(const VariantInfo& variant, TokenBuilder& b);

// Writes the expression of each field of a constructor in turn.
class FieldExprWriter {
 public:
  virtual void write(const BindingInfo& field, TokenBuilder& b) = 0;

 protected:
  ~FieldExprWriter() = default;
};

// `P::V { f: ref __binding_0, }`, `P::V(ref __binding_0,)` or `P::V`.
void write_pattern(const VariantInfo& variant, TokenBuilder& b);

// `P::V { f: #e0, }`, `P::V(#e0,)` or `P::V`, with each field's expression
// from `exprs`.
void write_constructor(const VariantInfo& variant, FieldExprWriter& exprs, TokenBuilder& b);

// The same with `exprs[i]` the expression of the field at position i.
void write_constructor(const VariantInfo& variant, const std::vector<TokenStream>& exprs,
                       TokenBuilder& b);

}  // namespace vl
