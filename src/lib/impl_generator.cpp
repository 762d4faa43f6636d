#include "lib/impl_generator.h"

#include <string>

#include "lib/attrs.h"
#include "lib/field_conversion.h"
#include "lib/params.h"
#include "lib/rewrite.h"
#include "parse/error.h"
#include "quote/token_builder.h"
#include "structure/variants.h"
#include "tree/print.h"
#include "tree/views.h"
#include "util/portability.h"

namespace vl {
namespace {

constexpr std::string_view kMayBorrowMessage =
    "#[vorlin(may_borrow)] on the struct takes in a comma separated list of type parameters, like "
    "so: `#[vorlin(may_borrow(A, B, C, D)]`";
constexpr std::string_view kLifetimesMessage =
    "derive(VorLin) cannot have multiple lifetime parameters";

// What the analysis leaves for the two impls. The type parameters are the
// TypeParam children of the generics, in order; the map holds one entry per
// type parameter in the same order, with the parameter's own
// classification.
struct Analysis {
  const Tree* tree = nullptr;
  DeriveInputRef item;
  size_t type_params = 0;
  size_t lifetime_count = 0;
  // The lifetime parameter (of an item with one) and its name.
  NodeId lifetime_param = kNoNode;
  std::string_view lifetime;
  VariantView variants;
  ParamMap param_map;
  StreamSize input;
};

// Calls `f` with each type parameter of the item (a TypeParam node), in order.
template <class F>
void for_each_type_param(const Analysis& a, F&& f) {
  for (NodeId p : a.item.generics().params()) {
    if (a.tree->kind(p) == NodeKind::TypeParam) {
      f(p);
    }
  }
}

// A const parameter that the impl declares and passes on: one without a
// default. One with a default is left out, the impl being for that value.
auto is_passed_const(const Tree& tree, NodeId p) -> bool {
  return tree.kind(p) == NodeKind::ConstParam && !tree.has(p, kFlagDefault);
}

// Calls `f` with each type parameter and each passed const parameter of the
// item, in declaration order.
template <class F>
void for_each_passed_param(const Analysis& a, F&& f) {
  for (NodeId p : a.item.generics().params()) {
    if (a.tree->kind(p) == NodeKind::TypeParam || is_passed_const(*a.tree, p)) {
      f(p);
    }
  }
}

// The counterpart of type parameter `param`, or null: the map's entry for
// its name when that one borrows.
auto counterpart_of(const Analysis& a, NodeId param) -> const ParamMap::Entry* {
  const ParamMap::Entry* entry = a.param_map.find(TypeParamRef{{a.tree, param}}.name());
  return entry != nullptr && entry->borrowing ? entry : nullptr;
}

// The lifetime argument a self type starts with.
enum class SelfLifetime { None, Vl, VlInner };

// `#name<#lifetime, #params>`, each borrowing parameter replaced by its
// counterpart in the `source` type; the caller closes the arguments.
void write_self_type(const Analysis& a, SelfLifetime lifetime, bool source, TokenBuilder& b) {
  TokenStream& out = b.out();
  print(*a.tree, a.item.ident(), out);
  if (lifetime == SelfLifetime::Vl) {
    b.rust<"<'vl,">();
  } else if (lifetime == SelfLifetime::VlInner) {
    b.rust<"<'vl_inner,">();
  } else {
    b.rust<"<">();
  }
  bool first = true;
  for_each_passed_param(a, [&](NodeId p) {
    if (!first) {
      b.rust<",">();
    }
    first = false;
    if (a.tree->kind(p) == NodeKind::ConstParam) {
      print(*a.tree, ConstParamRef{{a.tree, p}}.ident(), out);
      return;
    }
    const ParamMap::Entry* counterpart = source ? counterpart_of(a, p) : nullptr;
    if (counterpart != nullptr) {
      write_counterpart(*counterpart, out);
    } else {
      print(*a.tree, TypeParamRef{{a.tree, p}}.ident(), out);
    }
  });
}

// impl<'vl, #params> vorlin::VorLin<'vl, #name<#names>> for #name<#names> where
//
// or for the borrowed impl, each borrowing parameter's counterpart declared
// after the item's own parameters and taking the parameter's place in the
// source type:
//
// impl<'vl, 'vl_inner, #params, #counterparts> vorlin::VorLin<'vl,
// #name<'vl_inner, #source_args>> for #name<'vl, #names> where
void write_impl_head(const Analysis& a, bool borrowed, TokenBuilder& b) {
  if (borrowed) {
    b.rust<"impl<'vl, 'vl_inner, ">();
  } else {
    b.rust<"impl<'vl, ">();
  }
  // In the borrowed impl the bounds name the item's lifetime as `'vl`.
  const ItemSide target(a.lifetime, custom_lt("'vl"));
  size_t i = 0;
  bool first = true;
  for_each_passed_param(a, [&](NodeId p) {
    if (!first) {
      b.rust<",">();
    }
    first = false;
    if (a.tree->kind(p) == NodeKind::ConstParam) {
      write_const_param(*a.tree, p, b.out());
      return;
    }
    write_type_param(*a.tree, p, a.param_map.begin()[i].borrowing, b.out(),
                     borrowed ? &target : nullptr);
    ++i;
  });
  if (borrowed) {
    for_each_type_param(a, [&](NodeId p) {
      if (const ParamMap::Entry* counterpart = counterpart_of(a, p)) {
        b.rust<",">();
        write_counterpart(*counterpart, b.out());
      }
    });
  }
  b.rust<"> vorlin::VorLin<'vl, ">();
  const bool lifetime = borrowed && a.lifetime_count == 1;
  write_self_type(a, lifetime ? SelfLifetime::VlInner : SelfLifetime::None, borrowed, b);
  b.rust<">> for ">();
  write_self_type(a, lifetime ? SelfLifetime::Vl : SelfLifetime::None, false, b);
  b.rust<"> where ">();
}

// The source type `#name<'vl_inner, #source_args>`, for `Self` on the
// source side.
class SourceType final : public ItemSide::SelfType {
 public:
  explicit SourceType(const Analysis& a) : a_(&a) {}
  void write(TokenStream& out) const override {
    TokenBuilder b(out);
    write_self_type(*a_, a_->lifetime_count == 1 ? SelfLifetime::VlInner : SelfLifetime::None, true,
                    b);
    b.rust<">">();
  }

 private:
  const Analysis* a_;
};

// A `?Trait` bound, which only the parameter list states.
auto is_maybe_bound(const Tree& tree, NodeId bound) -> bool {
  return tree.kind(bound) == NodeKind::TraitBound && TraitBoundRef{{&tree, bound}}.is_maybe();
}

// The predicates that the item's own generics and where clause ask of the
// borrowed impl, each followed by `,`: the lifetime parameter's bounds for
// `'vl` and for `'vl_inner`, the type parameters' bounds as the source
// reads them, then every where-predicate as the target
// reads it (the item's lifetime as `'vl`) and, where it reads differently,
// as the source reads it (`'vl_inner`, counterparts, the source type for
// `Self`).
void write_item_predicates(const Analysis& a, TokenBuilder& b) {
  const Tree& tree = *a.tree;
  TokenStream& out = b.out();
  const ItemSide target(a.lifetime, custom_lt("'vl"));
  // The lifetime parameter's bounds, for `'vl` and for `'vl_inner`.
  if (a.lifetime_param != kNoNode) {
    LifetimeParamRef param{{&tree, a.lifetime_param}};
    if (param.bounds().begin() != param.bounds().end()) {
      const ItemSide inner(a.lifetime, custom_lt("'vl_inner"));
      for (const ItemSide* side : {&target, &inner}) {
        print(tree, param.lifetime(), out, side);
        b.rust<":">();
        bool first = true;
        for (NodeId bound : param.bounds()) {
          if (!first) {
            b.rust<"+">();
          }
          first = false;
          print(tree, bound, out, side);
        }
        b.rust<",">();
      }
    }
  }
  WhereClauseRef where = a.item.where_clause();
  const bool predicates = where.valid() && tree.first_child(where.id) != kNoNode;
  if (a.type_params == 0 && !predicates) {
    return;
  }
  const SourceType source_self(a);
  const ItemSide source(a.lifetime, custom_lt("'vl_inner"), a.param_map, source_self);
  // Each type parameter's bounds as the source reads them, where they read
  // differently: a borrowing parameter's for its counterpart, and bounds
  // that name the item's lifetime or a borrowing parameter. `?Sized` stays
  // with the parameter list.
  for_each_type_param(a, [&](NodeId p) {
    TypeParamRef param{{&tree, p}};
    const ParamMap::Entry* counterpart = counterpart_of(a, p);
    bool kept = false;
    bool differs = false;
    for (NodeId bound : param.bounds()) {
      if (is_maybe_bound(tree, bound)) {
        continue;
      }
      kept = true;
      differs = differs || counterpart != nullptr ||
                ItemSide::source_differs(tree, bound, tree.end(bound), a.lifetime, a.param_map);
    }
    if (!kept || !differs) {
      return;
    }
    if (counterpart != nullptr) {
      write_counterpart(*counterpart, out);
    } else {
      print(tree, param.ident(), out);
    }
    b.rust<":">();
    bool first = true;
    for (NodeId bound : param.bounds()) {
      if (is_maybe_bound(tree, bound)) {
        continue;
      }
      if (!first) {
        b.rust<"+">();
      }
      first = false;
      print(tree, bound, out, &source);
    }
    b.rust<",">();
  });
  if (!predicates) {
    return;
  }
  for (NodeId pred : where.predicates()) {
    print(tree, pred, out, &target);
    b.rust<",">();
    if (ItemSide::source_differs(tree, pred, tree.end(pred), a.lifetime, a.param_map)) {
      print(tree, pred, out, &source);
      b.rust<",">();
    }
  }
}

// The item's where-predicates as written, each after a `,` when `after` is
// set or one was written before it.
void write_where_as_written(const Analysis& a, bool after, TokenBuilder& b) {
  WhereClauseRef where = a.item.where_clause();
  if (!where.valid()) {
    return;
  }
  for (NodeId pred : where.predicates()) {
    if (after) {
      b.rust<",">();
    }
    after = true;
    print(*a.tree, pred, b.out());
  }
}

VL_COLD VL_NOINLINE auto refuse(Span at, std::string_view message) -> TokenStream {
  return render_compile_error(SpannedError::at(at, std::string(message)));
}

// #head #names: Copy + 'static, ... { fn vor_lin(this: &'vl Self) -> Self { *this } },
// or with `Clone` and `this.clone()` when a field is cloned.
auto lifetime_free_impl(const Analysis& a) -> TokenStream {
  bool needs_clone = false;
  for (const VariantInfo& v : a.variants) {
    for (const BindingInfo& f : v.bindings()) {
      needs_clone = needs_clone || has_attr(*a.tree, FieldRef{{a.tree, f.field}}.attrs(), "clone");
    }
  }
  // The fixed tokens (64 bytes of text), `#name: Copy + 'static,` per
  // parameter, the names again in the two self types, and the parameters'
  // own tokens, bounded by the input's size.
  size_t text = 64 + a.input.text + 2 * a.tree->text(a.item.ident()).size();
  for_each_type_param(a, [&](NodeId p) {
    text += 3 * TypeParamRef{{a.tree, p}}.name().size() + 16;
  });
  TokenStream out;
  out.reserve(40 + 12 * a.type_params + a.input.tokens, text);
  TokenBuilder b(out);
  write_impl_head(a, false, b);
  bool first = true;
  for_each_type_param(a, [&](NodeId p) {
    if (!first) {
      b.rust<",">();
    }
    first = false;
    print(*a.tree, TypeParamRef{{a.tree, p}}.ident(), out);
    if (needs_clone) {
      b.rust<": Clone + 'static">();
    } else {
      b.rust<": Copy + 'static">();
    }
  });
  write_where_as_written(a, a.type_params > 0, b);
  if (needs_clone) {
    b.rust<"{ fn vor_lin(this: &'vl Self) -> Self { this.clone() } }">();
  } else {
    b.rust<"{ fn vor_lin(this: &'vl Self) -> Self { *this } }">();
  }
  return out;
}

// `__binding_N` for the usual N.
constexpr size_t kBindingText = 12;

// The room the borrowed impl takes, so that its output is allocated once:
// the arms' own tokens counted exactly, a converted field's trait call taken
// for every field, and what comes from the item's tokens (field types, twice
// in an expression and twice in a predicate, and the header's parameters)
// bounded by the input's size. Room that is never written costs no memory
// once it spans whole pages.
auto borrowed_room(const Analysis& a) -> StreamSize {
  const Tree& tree = *a.tree;
  StreamSize size{64 + 8 * a.type_params, 128};
  size_t borrowing = 0;
  for_each_type_param(a, [&](NodeId p) {
    size.text += 3 * TypeParamRef{{a.tree, p}}.name().size();
    borrowing += counterpart_of(a, p) != nullptr ? 1 : 0;
  });
  size.tokens += 8 * borrowing;
  bool converts = false;
  size_t predicates = 0;
  for (const VariantInfo& v : a.variants) {
    const bool prefixed = v.prefix != kNoNode;
    // `P::V (...) => { P::V (...) }`
    size.tokens += (prefixed ? 8 : 2) + 4 + (v.style != FieldsStyle::Unit ? 4 : 0);
    size.text += 2 * (tree.text(v.name).size() + (prefixed ? tree.text(v.prefix).size() : 0));
    for (const BindingInfo& f : v.bindings()) {
      const FieldPlan p = plan_field(tree, f.field, a.param_map);
      predicates += needs_predicate(p) ? 1 : 0;
      converts = converts || (!p.clone && (p.found_param || p.found_borrow));
      const NodeId name = FieldRef{{a.tree, f.field}}.ident();
      // `f: ref __binding_N,` and `f: #e,`, or `ref __binding_N,` and `#e,`,
      // and at most the trait call around both types
      size.tokens += (v.style == FieldsStyle::Named ? 8 : 4) + 18;
      size.text += 2 * (kBindingText + (name != kNoNode ? tree.text(name).size() : 0)) + 26;
    }
  }
  predicates += borrowing;
  // `#out: vorlin::VorLin<'vl, #in>,`
  size.tokens += 11 * predicates;
  size.text += 14 * predicates;
  const size_t copies = (converts ? 2 : 1) + (predicates > 0 ? 2 : 0);
  size.tokens += copies * a.input.tokens;
  // A lifetime (two tokens) may grow to `'vl_inner`.
  size.text += copies * (a.input.text + 4 * a.input.tokens);
  return size;
}

// The arms' field expressions.
class ArmExprs final : public FieldExprWriter {
 public:
  ArmExprs(const Analysis& a, const FieldTypeWriter& writer) : a_(&a), writer_(&writer) {}
  void write(const BindingInfo& f, TokenBuilder& b) override {
    const Tree& tree = *a_->tree;
    const FieldPlan plan = plan_field(tree, f.field, a_->param_map);
    write_field_expr(tree, FieldRef{{&tree, f.field}}.ty().id, plan, f.position, *writer_, b);
  }

 private:
  const Analysis* a_;
  const FieldTypeWriter* writer_;
};

// #head #predicates, { fn vor_lin(this: &'vl #name<'vl_inner, #source_args>)
// -> Self { match *this { #arms } } }
//
// The predicates are the fields' (fields in order, variants in order), then
// one `K: vorlin::VorLin<'vl_inner, T>` per borrowing parameter `T` with
// counterpart `K`.
auto borrowed_impl(const Analysis& a) -> TokenStream {
  const Tree& tree = *a.tree;
  const StreamSize room = borrowed_room(a);
  TokenStream out;
  out.reserve(room.tokens, room.text);
  TokenBuilder b(out);
  write_impl_head(a, true, b);
  const FieldTypeWriter writer(a.param_map);
  for (const VariantInfo& v : a.variants) {
    for (const BindingInfo& f : v.bindings()) {
      const FieldPlan plan = plan_field(tree, f.field, a.param_map);
      if (needs_predicate(plan)) {
        write_field_predicate(tree, FieldRef{{&tree, f.field}}.ty().id, plan, writer, b);
        b.rust<",">();
      }
    }
  }
  for_each_type_param(a, [&](NodeId p) {
    if (const ParamMap::Entry* counterpart = counterpart_of(a, p)) {
      write_counterpart(*counterpart, out);
      b.rust<": vorlin::VorLin<'vl_inner, ">();
      print(tree, TypeParamRef{{&tree, p}}.ident(), out);
      b.rust<">,">();
    }
  });
  write_item_predicates(a, b);
  b.rust<"{ fn vor_lin(this: &'vl ">();
  write_self_type(a, a.lifetime_count == 1 ? SelfLifetime::VlInner : SelfLifetime::None, true, b);
  b.rust<">) -> Self { match *this {">();
  ArmExprs exprs(a, writer);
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

auto vl_derive_impl(const Tree& tree, NodeId item, StreamSize input) -> TokenStream {
  Analysis a;
  a.tree = &tree;
  a.item = DeriveInputRef{{&tree, item}};
  a.input = input;
  Status view = fill_variant_view(tree, item, a.variants);
  if (!view.ok()) {
    return render_compile_error(view.take_error());
  }

  for (NodeId param : a.item.generics().params()) {
    if (tree.kind(param) == NodeKind::TypeParam) {
      ++a.type_params;
    } else if (tree.kind(param) == NodeKind::LifetimeParam) {
      ++a.lifetime_count;
      a.lifetime_param = param;
      a.lifetime = LifetimeParamRef{{&tree, param}}.name();
    }
  }

  const MayBorrowAttr may_borrow = get_may_borrow_attr(tree, a.item.attrs());
  if (may_borrow.malformed) {
    return refuse(may_borrow.at, kMayBorrowMessage);
  }
  a.param_map.reserve(a.type_params);
  for_each_type_param(a, [&](NodeId p) {
    TypeParamRef param{{&tree, p}};
    a.param_map.add(param.name(), is_borrowing_param(tree, p, may_borrow.set), param.ident_span());
  });
  const bool borrowing = a.param_map.has_borrowing();
  if (borrowing) {
    name_counterparts(tree, a.item.generics().id, a.param_map);
  }

  if (a.lifetime_count == 0 && !borrowing) {
    return lifetime_free_impl(a);
  }
  if (a.lifetime_count > 1) {
    GenericsRef generics = a.item.generics();
    return refuse(generics.present() ? generics.lt_span() : Span::call_site(), kLifetimesMessage);
  }
  return borrowed_impl(a);
}

}  // namespace vl
