/*
 * Turns a parsed struct or enum into a list of variants with numbered field bindings, then writes
 * each variant back as a match pattern or a constructor. The view is filled first: every entry
 * points at names and fields inside the item and records a span for each binding. The writers then
 * read only the view, and patterns and constructors share one routine that differs in what it puts
 * after each field name. A pattern and the code using its bindings agree because both name them by
 * position through the same function.
 */
#include "structure/variants.h"

#include <charconv>
#include <optional>
#include <string>
#include <system_error>

#include "syntax/syntax.h"

namespace vl {
namespace {

auto style_of(const Fields& fields) -> FieldsStyle {
  // The case numbers are positions of the alternatives inside `kind`, so reordering those
  // alternatives would change the style without a compile error.
  switch (fields.kind.index()) {
    case 0:
      return FieldsStyle::Named;
    case 1:
      return FieldsStyle::Unnamed;
    default:
      return FieldsStyle::Unit;
  }
}

// The span of the first token a type prints, read off the node for the
// usual forms; nullopt for the others.
auto first_printed_span(const Type& ty) -> std::optional<Span> {
  if (const auto* path = vl::get_if<TypePath>(&ty.kind)) {
    // A qualified path such as `<T as Trait>::Out` prints `<` first, not a segment, so it is left
    // to the caller's printing fallback.
    if (path->qself) {
      return std::nullopt;
    }
    if (path->path.leading_colon) {
      // `::` has a span for each colon; the first one is what the type prints first.
      return (*path->path.leading_colon)[0];
    }
    if (path->path.segments.empty()) {
      return std::nullopt;
    }
    return path->path.segments.values.front().ident.span;
  }
  if (const auto* ref = vl::get_if<TypeReference>(&ty.kind)) {
    return ref->and_token;
  }
  if (const auto* tuple = vl::get_if<TypeTuple>(&ty.kind)) {
    return tuple->paren.open;
  }
  if (const auto* array = vl::get_if<TypeArray>(&ty.kind)) {
    return array->bracket.open;
  }
  if (const auto* slice = vl::get_if<TypeSlice>(&ty.kind)) {
    return slice->bracket.open;
  }
  if (const auto* ptr = vl::get_if<TypePtr>(&ty.kind)) {
    return ptr->star_token;
  }
  return std::nullopt;
}

// Where a field's binding is located: its name, or the first token of its
// type for a positional field. Attributes and doc comments are passed over.
// Types of the less usual forms are printed into `scratch`, which is reused
// from field to field.
auto binding_location(const Field& field, TokenStream& scratch) -> Span {
  if (field.ident) {
    return field.ident->span;
  }
  if (std::optional<Span> first = first_printed_span(field.ty)) {
    return *first;
  }
  constexpr uint32_t kReuseLimit = 4096;
  // Earlier types stay in the stream, so it is dropped once it holds more than 4096 tokens. This
  // must come before `first` is read, or the index would refer to the old stream.
  if (scratch.size() > kReuseLimit) {
    scratch = TokenStream();
  }
  // Marks where this type begins behind the leftovers of earlier fields: with 12 tokens held, its
  // first token is `scratch[12]`. A type that prints nothing leaves the size unchanged and gets
  // the call site.
  uint32_t first = scratch.size();
  to_tokens(field.ty, scratch);
  return first < scratch.size() ? scratch[first].span : Span::call_site();
}

// The fields of a body, in declaration order.
auto field_list(Fields& fields) -> std::vector<Field>* {
  if (auto* named = vl::get_if<FieldsNamed>(&fields.kind)) {
    return &named->named.values;
  }
  if (auto* unnamed = vl::get_if<FieldsUnnamed>(&fields.kind)) {
    return &unnamed->unnamed.values;
  }
  // A unit body has no list, which the caller tells apart from an empty one such as `{}`.
  return nullptr;
}

// Appends the variant to the view, its bindings built in place.
void add_variant(VariantView& view, const Ident* prefix, const Ident& name, Fields& fields,
                 TokenStream& scratch) {
  // The reference holds only until the view grows again, so nothing may be added to the view
  // before this function returns.
  VariantInfo& info = view.emplace_back();
  info.prefix = prefix;
  info.name = &name;
  info.style = style_of(fields);
  std::vector<Field>* fields_list = field_list(fields);
  if (fields_list == nullptr) {
    return;
  }
  std::vector<Field>& list = *fields_list;
  info.bindings.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    Span at = binding_location(list[i], scratch).located_call_site();
    // The stored position equals the index in the list, which lets later code use it to index
    // per-field expressions.
    info.bindings.push_back(BindingInfo{&list[i], i, at});
  }
}

}  // namespace

void write_binding(size_t position, Span span, TokenStream& out) {
  char text[32] = "__binding_";
  constexpr size_t kPrefix = 10;
  // One digit is written directly; larger positions go through `to_chars`, so 12 gives
  // `__binding_12`. After the 10 prefix characters 22 bytes remain, enough for the 20 digits of
  // the largest 64-bit position.
  if (position < 10) {
    text[kPrefix] = static_cast<char>('0' + position);
    out.ident(std::string_view(text, kPrefix + 1), span);
    return;
  }
  auto [end, ec] = std::to_chars(text + kPrefix, text + sizeof(text), position);
  VL_CHECK(ec == std::errc());
  out.ident(std::string_view(text, static_cast<size_t>(end - text)), span);
}

auto fill_variant_view(DeriveInput& item, VariantView& view) -> Status {
  TokenStream scratch;
  if (auto* s = vl::get_if<DataStruct>(&item.data.kind)) {
    add_variant(view, nullptr, item.ident, s->fields, scratch);
    return Unit{};
  }
  if (auto* e = vl::get_if<DataEnum>(&item.data.kind)) {
    // One entry fits inline, so room is made up front to keep entries, with their inline bindings,
    // from being moved as the enum's variants are added.
    view.reserve(e->variants.size());
    for (Variant& v : e->variants.values) {
      add_variant(view, &item.ident, v.ident, v.fields, scratch);
    }
    return Unit{};
  }
  TokenStream printed;
  // The item is printed only to find its first and last tokens, between which the error is
  // reported.
  to_tokens(item, printed);
  return SpannedError{"unexpected unsupported untagged union", printed.first_span(),
                      printed.last_span()};
}

auto build_variant_view(DeriveInput& item) -> Parsed<VariantView> {
  VariantView view;
  Status filled = fill_variant_view(item, view);
  if (!filled.ok()) {
    return std::move(filled).error();
  }
  return view;
}

void write_variant_path(const VariantInfo& variant, TokenBuilder& b) {
  if (variant.prefix != nullptr) {
    b.append(*variant.prefix).rust<"::">();
  }
  b.append(*variant.name);
}

namespace {

// The path, then the fields in their group: bound by reference in a
// pattern (no `exprs`), or with their expressions in a constructor.
void write_fields(const VariantInfo& variant, FieldExprWriter* exprs, TokenBuilder& b) {
  write_variant_path(variant, b);
  if (variant.style == FieldsStyle::Unit) {
    return;
  }
  const bool named = variant.style == FieldsStyle::Named;
  TokenStream& out = b.out();
  // Opened directly on the stream, so the close after the loop has to be reached: a return added
  // in between would leave the group open.
  out.open(named ? Delim::Brace : Delim::Paren, GroupSpans::at(b.span()));
  for (const BindingInfo& f : variant.bindings) {
    if (named) {
      b.append(*f.field->ident);
    }
    if (exprs == nullptr) {
      if (named) {
        b.rust<": ref">();
      } else {
        b.rust<"ref">();
      }
      // The name goes on the binding's own span, not on the builder's as the tokens around it do.
      write_binding(f.position, f.binding, out);
    } else {
      if (named) {
        b.rust<":">();
      }
      exprs->write(f, b);
    }
    b.rust<",">();
  }
  out.close(b.span());
}

}  // namespace

void write_pattern(const VariantInfo& variant, TokenBuilder& b) {
  write_fields(variant, nullptr, b);
}

void write_constructor(const VariantInfo& variant, FieldExprWriter& exprs, TokenBuilder& b) {
  write_fields(variant, &exprs, b);
}

void write_constructor(const VariantInfo& variant, const std::vector<TokenStream>& exprs,
                       TokenBuilder& b) {
  // The expressions are looked up by position with no bounds check, so the counts have to match
  // before anything is written.
  VL_CHECK(exprs.size() == variant.bindings.size());
  struct Listed final : FieldExprWriter {
    const std::vector<TokenStream>* exprs;
    explicit Listed(const std::vector<TokenStream>& e) : exprs(&e) {}
    void write(const BindingInfo& f, TokenBuilder& g) override { g.append((*exprs)[f.position]); }
  };
  Listed listed(exprs);
  write_fields(variant, &listed, b);
}

}  // namespace vl
