#include "structure/variants.h"

#include <charconv>
#include <string>
#include <system_error>

#include "syntax/syntax.h"

namespace vl {
namespace {

auto style_of(const Fields& fields) -> FieldsStyle {
  switch (fields.kind.index()) {
    case 0:
      return FieldsStyle::Named;
    case 1:
      return FieldsStyle::Unnamed;
    default:
      return FieldsStyle::Unit;
  }
}

// Where a field's binding is located: its name, or the first token of its
// type for a positional field. Attributes and doc comments are passed over.
// Types are printed into `scratch`, which is reused from field to field.
auto binding_location(const Field& field, TokenStream& scratch) -> Span {
  if (field.ident) {
    return field.ident->span;
  }
  constexpr uint32_t kReuseLimit = 4096;
  if (scratch.size() > kReuseLimit) {
    scratch = TokenStream();
  }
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
  return nullptr;
}

auto make_variant(const Ident* prefix, const Ident& name, Fields& fields, TokenStream& scratch)
    -> VariantInfo {
  VariantInfo info{prefix, &name, style_of(fields), {}};
  std::vector<Field>* fields_list = field_list(fields);
  if (fields_list == nullptr) {
    return info;
  }
  std::vector<Field>& list = *fields_list;
  info.bindings.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    Span at = binding_location(list[i], scratch).located_call_site();
    char name[32] = "__binding_";
    constexpr size_t kPrefix = 10;
    auto [end, ec] = std::to_chars(name + kPrefix, name + sizeof(name), i);
    VL_CHECK(ec == std::errc());
    info.bindings.push_back(
        BindingInfo{&list[i], i, Ident{std::string(name, static_cast<size_t>(end - name)), at}});
  }
  return info;
}

}  // namespace

auto build_variant_view(DeriveInput& item) -> Parsed<std::vector<VariantInfo>> {
  std::vector<VariantInfo> view;
  TokenStream scratch;
  if (auto* s = vl::get_if<DataStruct>(&item.data.kind)) {
    view.push_back(make_variant(nullptr, item.ident, s->fields, scratch));
    return view;
  }
  if (auto* e = vl::get_if<DataEnum>(&item.data.kind)) {
    view.reserve(e->variants.size());
    for (Variant& v : e->variants.values) {
      view.push_back(make_variant(&item.ident, v.ident, v.fields, scratch));
    }
    return view;
  }
  TokenStream printed;
  to_tokens(item, printed);
  return SpannedError{"unexpected unsupported untagged union", printed.first_span(),
                      printed.last_span()};
}

void write_variant_path(const VariantInfo& variant, TokenBuilder& b) {
  if (variant.prefix != nullptr) {
    b.append(*variant.prefix).rust<"::">();
  }
  b.append(*variant.name);
}

void write_pattern(const VariantInfo& variant, TokenBuilder& b) {
  write_variant_path(variant, b);
  switch (variant.style) {
    case FieldsStyle::Named:
      b.group(Delim::Brace, [&](TokenBuilder& g) {
        for (const BindingInfo& f : variant.bindings) {
          g.append(*f.field->ident).rust<": ref ">().append(f.binding).rust<",">();
        }
      });
      break;
    case FieldsStyle::Unnamed:
      b.group(Delim::Paren, [&](TokenBuilder& g) {
        for (const BindingInfo& f : variant.bindings) {
          g.rust<"ref ">().append(f.binding).rust<",">();
        }
      });
      break;
    case FieldsStyle::Unit:
      break;
  }
}

void write_constructor(const VariantInfo& variant, const std::vector<TokenStream>& exprs,
                       TokenBuilder& b) {
  VL_CHECK(exprs.size() == variant.bindings.size());
  write_constructor(variant, b,
                    [&](const BindingInfo& f, TokenBuilder& g) { g.append(exprs[f.position]); });
}

}  // namespace vl
