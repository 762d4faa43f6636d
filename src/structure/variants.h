// The variant view of a struct or enum: its variants, their fields with
// positions and binding names, and the match pattern and constructor of
// each variant.
#pragma once

#include <cstddef>
#include <vector>

#include "parse/error.h"
#include "quote/token_builder.h"
#include "syntax/data.h"
#include "util/small_vector.h"

namespace vl {

// One field of a variant, bound in the match pattern as `__binding_N`.
struct BindingInfo {
  Field* field = nullptr;
  size_t position = 0;
  // Where the binding name is located: at the field's name, or at the
  // first token of a positional field's type; it resolves at the call site.
  Span binding;
};

// Writes `__binding_N`, the binding name of the field at `position`, on
// `span`.
void write_binding(size_t position, Span span, TokenStream& out);

enum class FieldsStyle { Named, Unnamed, Unit };

// A struct (no prefix, the struct's name) or one enum variant (the enum's
// name as prefix, the variant's name).
struct VariantInfo {
  const Ident* prefix = nullptr;
  const Ident* name = nullptr;
  FieldsStyle style = FieldsStyle::Unit;
  // Most variants have a few fields, held inline.
  SmallVector<BindingInfo, 8> bindings;
};

// The variants of an item; a struct's one is held inline.
using VariantView = SmallVector<VariantInfo, 1>;

// The variants of `item` in declaration order; a union is refused with
// "unexpected unsupported untagged union" over the whole item. The view
// points into `item`, which must outlive it; its fields may be changed
// through it.
auto build_variant_view(DeriveInput& item) -> Parsed<VariantView>;
// The same, into an empty `view`.
auto fill_variant_view(DeriveInput& item, VariantView& view) -> Status;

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
