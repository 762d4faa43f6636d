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
  // The item's type parameters, changed in place to what the impl declares.
  SmallVector<TypeParam*, 4> type_params;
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

// The counterpart of a borrowing parameter, or null.
auto counterpart_of(const Analysis& a, const TypeParam& param) -> const Ident* {
  const ParamMap::Entry* entry = a.param_map.find(param.ident.text);
  return entry != nullptr && entry->second ? &*entry->second : nullptr;
}

// The lifetime argument a self type starts with.
enum class SelfLifetime { None, Vl, VlInner };

// `#name<#lifetime, #params>`, each borrowing parameter replaced by its
// counterpart in the `source` type; the caller closes the arguments.
void write_self_type(const DeriveInput& item, const Analysis& a, SelfLifetime lifetime, bool source,
                     TokenBuilder& b) {
  b.append(item.ident);
  if (lifetime == SelfLifetime::Vl) {
    b.rust<"<'vl,">();
  } else if (lifetime == SelfLifetime::VlInner) {
    b.rust<"<'vl_inner,">();
  } else {
    b.rust<"<">();
  }
  for (size_t i = 0; i < a.type_params.size(); ++i) {
    if (i > 0) {
      b.rust<",">();
    }
    const TypeParam& p = *a.type_params[i];
    const Ident* counterpart = source ? counterpart_of(a, p) : nullptr;
    b.append(counterpart != nullptr ? *counterpart : p.ident);
  }
}

// impl<'vl, #params> vorlin::VorLin<'vl, #name<#names>> for #name<#names> where
//
// or for the borrowed impl, each borrowing parameter's counterpart declared
// after the item's own parameters and taking the parameter's place in the
// source type:
//
// impl<'vl, 'vl_inner, #params, #counterparts> vorlin::VorLin<'vl,
// #name<'vl_inner, #source_args>> for #name<'vl, #names> where
void write_impl_head(const DeriveInput& item, const Analysis& a, bool borrowed, TokenBuilder& b) {
  if (borrowed) {
    b.rust<"impl<'vl, 'vl_inner, ">();
  } else {
    b.rust<"impl<'vl, ">();
  }
  for (size_t i = 0; i < a.type_params.size(); ++i) {
    if (i > 0) {
      b.rust<",">();
    }
    write_type_param(*a.type_params[i], b);
  }
  if (borrowed) {
    for (const TypeParam* p : a.type_params) {
      if (const Ident* counterpart = counterpart_of(a, *p)) {
        b.rust<",">().append(*counterpart);
      }
    }
  }
  b.rust<"> vorlin::VorLin<'vl, ">();
  const bool lifetime = borrowed && a.lifetime_count == 1;
  write_self_type(item, a, lifetime ? SelfLifetime::VlInner : SelfLifetime::None, borrowed, b);
  b.rust<">> for ">();
  write_self_type(item, a, lifetime ? SelfLifetime::Vl : SelfLifetime::None, false, b);
  b.rust<"> where ">();
}

[[gnu::cold, gnu::noinline]] auto refuse(Span at, std::string_view message) -> TokenStream {
  return render_compile_error(SpannedError::at(at, std::string(message)));
}

// #head #names: Copy + 'static, ... { fn vor_lin(this: &'vl Self) -> Self { *this } },
// or with `Clone` and `this.clone()` when a field is cloned.
auto lifetime_free_impl(const DeriveInput& item, const Analysis& a) -> TokenStream {
  bool needs_clone = false;
  for (const VariantInfo& v : a.variants) {
    for (const BindingInfo& f : v.bindings) {
      needs_clone = needs_clone || has_attr(f.field->attrs, "clone");
    }
  }
  TokenStream out;
  // The fixed tokens, `#name: Copy + 'static,` per parameter, and the
  // parameters' own tokens, bounded by the input's size.
  out.reserve(40 + 12 * a.type_params.size() + a.input.tokens, 64 + a.input.text);
  TokenBuilder b(out);
  write_impl_head(item, a, false, b);
  for (size_t i = 0; i < a.type_params.size(); ++i) {
    if (i > 0) {
      b.rust<",">();
    }
    b.append(a.type_params[i]->ident);
    if (needs_clone) {
      b.rust<": Clone + 'static">();
    } else {
      b.rust<": Copy + 'static">();
    }
  }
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

// The fields' plans, in order (variants in order), and the room the
// borrowed impl takes, so that its output is allocated once: the arms' own
// tokens counted exactly, a converted field's trait call taken for every
// field, and what comes from the item's tokens (field types, twice in an
// expression and twice in a predicate, and the header's parameters) bounded
// by the input's size. Room that is never written costs no memory once it
// spans whole pages.
struct BorrowedPlan {
  PlannedFields fields;
  RewriteSites sites;
  size_t predicates = 0;
  size_t borrowing = 0;
  StreamSize room;
};

void plan_borrowed_impl(const Analysis& a, BorrowedPlan& plan) {
  size_t count = 0;
  for (const VariantInfo& v : a.variants) {
    count += v.bindings.size();
  }
  plan.fields.reserve(count);
  StreamSize& size = plan.room;
  size = StreamSize{64 + 8 * a.type_params.size(), 128};
  for (const TypeParam* p : a.type_params) {
    size.text += 3 * p->ident.text.size();
    plan.borrowing += counterpart_of(a, *p) != nullptr ? 1 : 0;
  }
  size.tokens += 8 * plan.borrowing;
  bool converts = false;
  for (const VariantInfo& v : a.variants) {
    // `P::V (...) => { P::V (...) }`
    size.tokens += (v.prefix != nullptr ? 8 : 2) + 4 + (v.style != FieldsStyle::Unit ? 4 : 0);
    size.text += 2 * (v.name->text.size() + (v.prefix != nullptr ? v.prefix->text.size() : 0));
    for (const BindingInfo& f : v.bindings) {
      const FieldPlan& p =
          plan.fields.emplace_back(PlannedField{plan_field(*f.field, a.param_map, plan.sites), {}})
              .plan;
      plan.predicates += needs_predicate(p) ? 1 : 0;
      converts = converts || (!p.clone && (p.found_param || p.found_borrow));
      // `f: ref __binding_N,` and `f: #e,`, or `ref __binding_N,` and `#e,`,
      // and at most the trait call around both types
      size.tokens += (v.style == FieldsStyle::Named ? 8 : 4) + 18;
      size.text += 2 * (kBindingText + (f.field->ident ? f.field->ident->text.size() : 0)) + 26;
    }
  }
  const size_t predicates = plan.predicates + plan.borrowing;
  // `#out: vorlin::VorLin<'vl, #in>,`
  size.tokens += 11 * predicates;
  size.text += 14 * predicates;
  const size_t copies = (converts ? 2 : 1) + (predicates > 0 ? 2 : 0);
  size.tokens += copies * a.input.tokens;
  // A lifetime (two tokens) may grow to `'vl_inner`.
  size.text += copies * (a.input.text + 4 * a.input.tokens);
}

// The arms' field expressions, fields in order.
class ArmExprs final : public FieldExprWriter {
 public:
  ArmExprs(PlannedField* first, FieldTypeWriter& writer) : next_(first), writer_(&writer) {}
  void write(const BindingInfo& f, TokenBuilder& b) override {
    write_field_expr(f.field->ty, next_->plan, f.position, next_->types, *writer_, b);
    ++next_;
  }

 private:
  PlannedField* next_;
  FieldTypeWriter* writer_;
};

// #head #predicates, { fn vor_lin(this: &'vl #name<'vl_inner, #source_args>)
// -> Self { match *this { #arms } } }
//
// The predicates are the fields' (fields in order, variants in order), then
// one `K: vorlin::VorLin<'vl_inner, T>` per borrowing parameter `T` with
// counterpart `K`. The fields are planned first, so that the header and then
// the arms are written straight into the output.
auto borrowed_impl(const DeriveInput& item, const Analysis& a) -> TokenStream {
  BorrowedPlan plan;
  plan_borrowed_impl(a, plan);
  TokenStream out;
  out.reserve(plan.room.tokens, plan.room.text);
  TokenBuilder b(out);
  write_impl_head(item, a, true, b);
  // A field with a predicate has its types printed once, for its predicate
  // here, and copied from there for its expression in its arm below.
  FieldTypeWriter writer(plan.sites);
  PlannedField* field = plan.fields.data();
  for (const VariantInfo& v : a.variants) {
    for (const BindingInfo& f : v.bindings) {
      if (needs_predicate(field->plan)) {
        write_field_predicate(f.field->ty, field->plan, field->types, writer, b);
        b.rust<",">();
      }
      ++field;
    }
  }
  for (const TypeParam* p : a.type_params) {
    if (const Ident* counterpart = counterpart_of(a, *p)) {
      b.append(*counterpart).rust<": vorlin::VorLin<'vl_inner, ">();
      b.append(p->ident).rust<">,">();
    }
  }
  b.rust<"{ fn vor_lin(this: &'vl ">();
  write_self_type(item, a, a.lifetime_count == 1 ? SelfLifetime::VlInner : SelfLifetime::None, true,
                  b);
  b.rust<">) -> Self { match *this {">();
  ArmExprs exprs(plan.fields.data(), writer);
  for (const VariantInfo& v : a.variants) {
    write_pattern(v, b);
    b.rust<"=> {">();
    write_constructor(v, exprs, b);
    b.rust<"}">();
  }
  b.rust<"} } }">();
  return out;
}

}  // namespace

auto vl_derive_impl(DeriveInput&& item, StreamSize input) -> TokenStream {
  Analysis a;
  a.input = input;
  Status view = fill_variant_view(item, a.variants);
  if (!view.ok()) {
    return render_compile_error(view.error());
  }

  size_t type_params = 0;
  for (const GenericParam& param : item.generics.params.values) {
    if (vl::holds_alternative<TypeParam>(param.kind)) {
      ++type_params;
    } else if (vl::holds_alternative<LifetimeParam>(param.kind)) {
      ++a.lifetime_count;
    }
  }
  if (type_params > 0) {
    a.type_params.reserve(type_params);
    a.param_map.reserve(type_params);
    for (GenericParam& param : item.generics.params.values) {
      if (auto* tp = vl::get_if<TypeParam>(&param.kind)) {
        // Defaults have no place in an impl's parameters.
        tp->eq_token.reset();
        tp->default_.reset();
        a.type_params.push_back(tp);
      }
    }
  }

  OneOf<MayBorrowSet, Span> may_borrow = get_may_borrow_attr(item.attrs);
  if (const Span* at = vl::get_if<Span>(&may_borrow)) {
    return refuse(*at, kMayBorrowMessage);
  }
  const MayBorrowSet& set = vl::get<MayBorrowSet>(may_borrow);
  for (TypeParam* p : a.type_params) {
    a.param_map.insert_or_assign(p->ident.text, classify_type_param(*p, set));
  }
  bool borrowing = has_borrowing_param(a.param_map);

  if (a.lifetime_count == 0 && !borrowing) {
    return lifetime_free_impl(item, a);
  }
  if (a.lifetime_count > 1) {
    return refuse(item.generics.lt_token.value_or(Span::call_site()), kLifetimesMessage);
  }
  return borrowed_impl(item, a);
}

}  // namespace vl
