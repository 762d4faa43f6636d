#include "lib/impl_generator.h"

#include <optional>
#include <string>
#include <vector>

#include "lib/attrs.h"
#include "lib/field_conversion.h"
#include "lib/params.h"
#include "parse/error.h"
#include "quote/token_builder.h"
#include "structure/variants.h"
#include "syntax/syntax.h"
#include "util/small_vector.h"

namespace vl {
namespace {

constexpr std::string_view kMayBorrowMessage =
    "#[vorlin(may_borrow)] on the struct takes in a comma separated list of type parameters, like "
    "so: `#[vorlin(may_borrow(A, B, C, D)]`";
constexpr std::string_view kLifetimesMessage =
    "derive(VorLin) cannot have multiple lifetime parameters";

// What the analysis leaves for the two impls.
struct Analysis {
  std::vector<TypeParam> impl_type_params;
  std::vector<Ident> type_param_names;
  size_t lifetime_count = 0;
  VariantView variants;
  ParamMap param_map;
  StreamSize input;
};

// The derive's own helper attribute is not in scope in the impl, so a
// `#[vorlin(...)]` on a type parameter is not copied there.
auto is_helper_attr(const Attribute& attr) -> bool {
  const Path& p = attr.path;
  return !p.leading_colon && p.segments.size() == 1 &&
         p.segments.values[0].ident.unraw() == "vorlin" && p.segments.values[0].arguments.is_none();
}

// `#[attr] T: A + B`: attributes other than the helper's, the name, and the
// bounds only when there are any.
void write_type_param(const TypeParam& param, TokenBuilder& b) {
  for (const Attribute& attr : param.attrs) {
    if (!is_helper_attr(attr)) {
      b.append(attr);
    }
  }
  b.append(param.ident);
  if (param.bounds.empty()) {
    return;
  }
  b.at(param.colon_token.value_or(Span::call_site())).rust<":">();
  for (size_t i = 0; i < param.bounds.size(); ++i) {
    if (i > 0) {
      b.at(i - 1 < param.bounds.puncts.size() ? param.bounds.puncts[i - 1] : Span::call_site())
          .rust<"+">();
    }
    b.append(param.bounds.values[i]);
  }
}

void write_type_params(const std::vector<TypeParam>& params, TokenBuilder& b) {
  b.separated<",">(params, [](TokenBuilder& e, const TypeParam& p) { write_type_param(p, e); });
}

void write_names(const std::vector<Ident>& names, TokenBuilder& b) {
  b.separated<",">(names, [](TokenBuilder& e, const Ident& n) { e.append(n); });
}

auto refuse(SpannedError error) -> TokenStream { return render_compile_error(error); }

// impl<'vl, #params> vorlin::VorLin<'vl, #name<#names>> for #name<#names>
// where #names: Copy + 'static, ... { fn vor_lin(this: &'vl Self) -> Self { *this } }
auto lifetime_free_impl(const DeriveInput& item, const Analysis& a) -> TokenStream {
  bool needs_clone = false;
  for (const VariantInfo& v : a.variants) {
    for (const BindingInfo& f : v.bindings) {
      if (has_attr(f.field->attrs, "clone")) {
        needs_clone = true;
        break;
      }
    }
    if (needs_clone) {
      break;
    }
  }
  TokenStream out;
  // The fixed tokens, `#name: Copy + 'static,` per parameter, and the
  // parameters' own tokens, bounded by the input's size.
  out.reserve(40 + 12 * a.type_param_names.size() + a.input.tokens, 64 + a.input.text);
  TokenBuilder b(out);
  b.rust<"impl<'vl, ">();
  write_type_params(a.impl_type_params, b);
  b.rust<"> vorlin::VorLin<'vl, ">().append(item.ident).rust<"<">();
  write_names(a.type_param_names, b);
  b.rust<">> for ">().append(item.ident).rust<"<">();
  write_names(a.type_param_names, b);
  b.rust<"> where ">();
  b.separated<",">(a.type_param_names, [&](TokenBuilder& e, const Ident& n) {
    e.append(n);
    if (needs_clone) {
      e.rust<": Clone + 'static">();
    } else {
      e.rust<": Copy + 'static">();
    }
  });
  if (needs_clone) {
    b.rust<"{ fn vor_lin(this: &'vl Self) -> Self { this.clone() } }">();
  } else {
    b.rust<"{ fn vor_lin(this: &'vl Self) -> Self { *this } }">();
  }
  return out;
}

// A field of the borrowed impl: how it is rebuilt, and where its types went
// once written. An item's usual few are held inline.
struct PlannedField {
  FieldPlan plan;
  FieldTypes types;
};
using PlannedFields = SmallVector<PlannedField, 8>;

// `__binding_N` for the usual N.
constexpr size_t kBindingText = 12;

// Room for the borrowed impl, so that its output is allocated once: the
// arms' own tokens counted exactly, and what comes from the item's tokens
// (field types, twice in an expression and twice in a predicate, and the
// header's parameters) bounded by the input's size. Room that is never
// written costs no memory once it spans whole pages.
auto borrowed_impl_size(const Analysis& a, const PlannedFields& fields, size_t predicates)
    -> StreamSize {
  StreamSize size{64 + 8 * a.impl_type_params.size(), 128};
  for (const Ident& name : a.type_param_names) {
    size.text += 3 * name.text.size();
  }
  for (const VariantInfo& v : a.variants) {
    // `P::V (...) => { P::V (...) }`
    size.tokens += (v.prefix != nullptr ? 8 : 2) + 4 + (v.style != FieldsStyle::Unit ? 4 : 0);
    size.text += 2 * (v.name->text.size() + (v.prefix != nullptr ? v.prefix->text.size() : 0));
    for (const BindingInfo& f : v.bindings) {
      // `f: ref __binding_N,` and `f: #e,`, or `ref __binding_N,` and `#e,`
      size.tokens += v.style == FieldsStyle::Named ? 8 : 4;
      size.text += 2 * (kBindingText + (f.field->ident ? f.field->ident->text.size() : 0)) + 3;
    }
  }
  bool converts = false;
  for (const PlannedField& field : fields) {
    const FieldPlan& p = field.plan;
    bool convert = !p.clone && (p.found_param || p.found_borrow);
    converts = converts || convert;
    // `__binding_N.clone()`, `*__binding_N`, or the trait call around both types
    size.tokens += p.clone ? 5 : convert ? 18 : 2;
    size.text += p.clone ? 5 : convert ? 23 : 0;
  }
  // `#out: vorlin::VorLin<'vl, #in>,`
  size.tokens += 11 * predicates;
  size.text += 14 * predicates;
  size_t copies = (converts ? 2 : 1) + (predicates > 0 ? 2 : 0);
  size.tokens += copies * a.input.tokens;
  // A lifetime (two tokens) may grow to `'vl_inner`.
  size.text += copies * (a.input.text + 4 * a.input.tokens);
  return size;
}

// impl<'vl, 'vl_inner, #params> vorlin::VorLin<'vl, #name<'vl_inner, #source_args>>
// for #name<'vl, #names> where #predicates, { fn vor_lin(this: &'vl
// #name<'vl_inner, #source_args>) -> Self { match *this { #arms } } }
//
// The predicates are the fields' (fields in order, variants in order), then
// one `K: vorlin::VorLin<'vl_inner, T>` per borrowing parameter `T` with
// counterpart `K`. The fields are planned first, so that the header and then
// the arms are written straight into the output.
auto borrowed_impl(const DeriveInput& item, Analysis& a) -> TokenStream {
  PlannedFields fields;
  size_t count = 0;
  for (const VariantInfo& v : a.variants) {
    count += v.bindings.size();
  }
  fields.reserve(count);
  RewriteSites sites;
  size_t predicates = 0;
  for (const VariantInfo& v : a.variants) {
    for (const BindingInfo& f : v.bindings) {
      fields.push_back(PlannedField{plan_field(*f.field, a.param_map, sites), {}});
      predicates += needs_predicate(fields.back().plan) ? 1 : 0;
    }
  }

  // Each borrowing parameter's counterpart takes its place in the source
  // type and is declared after the item's own parameters.
  std::vector<Ident> source_type_args = a.type_param_names;
  std::vector<size_t> borrowing;
  for (size_t i = 0; i < a.type_param_names.size(); ++i) {
    const ParamMap::Entry* entry = a.param_map.find(a.type_param_names[i].text);
    if (entry != nullptr && entry->second) {
      borrowing.push_back(i);
    }
  }
  a.impl_type_params.reserve(a.impl_type_params.size() + borrowing.size());
  for (size_t i : borrowing) {
    const Ident& counterpart = *a.param_map.find(a.type_param_names[i].text)->second;
    source_type_args[i] = counterpart;
    TypeParam bare;
    bare.ident = counterpart;
    a.impl_type_params.push_back(std::move(bare));
  }
  predicates += borrowing.size();

  bool has_lifetime = a.lifetime_count == 1;
  auto borrowed_from = [&](TokenBuilder& e) {
    e.append(item.ident).rust<"<">();
    if (has_lifetime) {
      e.rust<"'vl_inner,">();
    }
    write_names(source_type_args, e);
  };

  TokenStream out;
  StreamSize room = borrowed_impl_size(a, fields, predicates);
  out.reserve(room.tokens, room.text);
  TokenBuilder b(out);
  b.rust<"impl<'vl, 'vl_inner, ">();
  write_type_params(a.impl_type_params, b);
  b.rust<"> vorlin::VorLin<'vl, ">();
  borrowed_from(b);
  b.rust<">> for ">().append(item.ident).rust<"<">();
  if (has_lifetime) {
    b.rust<"'vl,">();
  }
  write_names(a.type_param_names, b);
  b.rust<"> where ">();
  // A field with a predicate has its types printed once, for its predicate
  // here, and copied from there for its expression in its arm below.
  FieldTypeWriter writer(sites);
  PlannedField* field = fields.data();
  for (const VariantInfo& v : a.variants) {
    for (const BindingInfo& f : v.bindings) {
      if (needs_predicate(field->plan)) {
        write_field_predicate(f.field->ty, field->plan, field->types, writer, b);
        b.rust<",">();
      }
      ++field;
    }
  }
  for (size_t i : borrowing) {
    b.append(source_type_args[i]).rust<": vorlin::VorLin<'vl_inner, ">();
    b.append(a.type_param_names[i]).rust<">,">();
  }
  b.rust<"{ fn vor_lin(this: &'vl ">();
  borrowed_from(b);
  b.rust<">) -> Self { match *this {">();
  field = fields.data();
  for (const VariantInfo& v : a.variants) {
    write_pattern(v, b);
    b.rust<"=>">().group(Delim::Brace, [&](TokenBuilder& g) {
      write_constructor(v, g, [&](const BindingInfo& f, TokenBuilder& e) {
        write_field_expr(f.field->ty, field->plan, f.position, field->types, writer, e);
        ++field;
      });
    });
  }
  b.rust<"} } }">();
  return out;
}

}  // namespace

auto vl_derive_impl(DeriveInput&& item, StreamSize input) -> TokenStream {
  Analysis a;
  a.input = input;
  Parsed<VariantView> view = build_variant_view(item);
  if (!view.ok()) {
    return refuse(std::move(view).error());
  }
  a.variants = std::move(view).value();

  size_t type_params = 0;
  for (const GenericParam& param : item.generics.params.values) {
    if (vl::holds_alternative<TypeParam>(param.kind)) {
      ++type_params;
    } else if (vl::holds_alternative<LifetimeParam>(param.kind)) {
      ++a.lifetime_count;
    }
  }
  if (type_params > 0) {
    // Room for a counterpart per parameter, declared after them.
    a.impl_type_params.reserve(2 * type_params);
    a.type_param_names.reserve(type_params);
    a.param_map.reserve(type_params);
    for (GenericParam& param : item.generics.params.values) {
      if (auto* tp = vl::get_if<TypeParam>(&param.kind)) {
        TypeParam& p = a.impl_type_params.emplace_back(std::move(*tp));
        p.eq_token.reset();
        p.default_.reset();
        a.type_param_names.push_back(p.ident);
      }
    }
  }

  OneOf<MayBorrowSet, Span> may_borrow = get_may_borrow_attr(item.attrs);
  if (const Span* at = vl::get_if<Span>(&may_borrow)) {
    return refuse(SpannedError::at(*at, std::string(kMayBorrowMessage)));
  }
  const MayBorrowSet& set = vl::get<MayBorrowSet>(may_borrow);
  for (TypeParam& p : a.impl_type_params) {
    std::optional<Ident> counterpart = classify_type_param(p, set);
    a.param_map.insert_or_assign(p.ident.text, std::move(counterpart));
  }
  bool borrowing = has_borrowing_param(a.param_map);

  if (a.lifetime_count == 0 && !borrowing) {
    return lifetime_free_impl(item, a);
  }
  if (a.lifetime_count > 1) {
    Span lt = item.generics.lt_token.value_or(Span::call_site());
    return refuse(SpannedError::at(lt, std::string(kLifetimesMessage)));
  }
  return borrowed_impl(item, a);
}

}  // namespace vl
