// Typed views over the flat tree: a tree pointer and a node index with small
// accessors in the grammar's terms. A view allocates nothing; a view over
// kNoNode is "absent" (valid() is false) and must not be asked anything else.
#pragma once

#include <string_view>

#include "parse/parse_stream.h"
#include "tree/tree.h"

namespace vl {

// What an AttrArgs node's data holds.
enum class AttrArgsKind : uint32_t { None = 0, Delimited = 1, NameValue = 2 };
// What a Visibility node's data holds.
enum class VisKind : uint32_t { Inherited = 0, Public = 1, Restricted = 2, RestrictedIn = 3 };

// An identifier's text without its `r#` prefix.
inline auto unraw(std::string_view text) -> std::string_view {
  return text.size() > 2 && text[0] == 'r' && text[1] == '#' ? text.substr(2) : text;
}

// The nodes [first, last) of one parent, for range-for over a run of
// children (the attributes, the bounds).
inline auto child_range(const Tree* t, NodeId first, NodeId last) -> Tree::Children {
  return Tree::Children{Tree::ChildIter(t, first), Tree::ChildIter(t, last)};
}

// The run of children of kind `k` that starts at `from` (the attributes of
// a field, ...): [from, first child of another kind).
inline auto kind_run_end(const Tree* t, NodeId parent, NodeId from, NodeKind k) -> NodeId {
  NodeId last = t->end(parent);
  while (from < last && t->kind(from) == k) {
    from = t->end(from);
  }
  return from;
}

struct ViewBase;

// A view of kind V over node `n`: `view<TypeRef>(&tree, n)`.
template <class V>
inline auto view(const Tree* t, NodeId n) -> V {
  return V{{t, n}};
}

struct ViewBase {
  const Tree* tree = nullptr;
  NodeId id = kNoNode;

  auto valid() const -> bool { return id != kNoNode; }
  auto kind() const -> NodeKind { return tree->kind(id); }
  auto node() const -> const Node& { return tree->node(id); }
  auto has(uint16_t flag) const -> bool { return tree->has(id, flag); }
  auto first_span() const -> Span { return tree->first_span(id); }
  auto last_span() const -> Span { return tree->last_span(id); }
  auto children() const -> Tree::Children { return tree->children(id); }
  auto child_count() const -> uint32_t { return tree->child_count(id); }
  // The span of input token `i`.
  auto token_span(uint32_t i) const -> Span { return tree->token(i).span; }
  // The first token after node `n` and the last before it, passing over
  // the delimiters of invisible groups: the punctuation between children
  // (`:`, `+`, `=`).
  auto token_after(NodeId n) const -> uint32_t {
    uint32_t i = tree->node(n).token_end;
    while (is_invisible_delim(i)) {
      ++i;
    }
    return i;
  }
  auto token_before(NodeId n) const -> uint32_t {
    uint32_t i = tree->node(n).token_begin - 1;
    while (is_invisible_delim(i)) {
      --i;
    }
    return i;
  }
  auto span_after(NodeId n) const -> Span { return token_span(token_after(n)); }
  auto span_before(NodeId n) const -> Span { return token_span(token_before(n)); }
  auto is_invisible_delim(uint32_t i) const -> bool {
    const Token& t = tree->token(i);
    return (t.kind == TokenKind::Open || t.kind == TokenKind::Close) && t.delim == Delim::None;
  }
  // The outer attributes, which come first among the children.
  auto attrs() const -> Tree::Children {
    NodeId first = id + 1;
    return child_range(tree, first, kind_run_end(tree, id, first, NodeKind::Attribute));
  }
  // The first child past the attributes, or kNoNode.
  auto after_attrs() const -> NodeId {
    NodeId n = kind_run_end(tree, id, id + 1, NodeKind::Attribute);
    return n < tree->end(id) ? n : kNoNode;
  }
};

struct PathSegmentRef : ViewBase {
  // The Ident leaf, and its text (`r#` kept).
  auto ident() const -> NodeId { return id + 1; }
  auto name() const -> std::string_view { return tree->text(id + 1); }
  auto ident_span() const -> Span { return tree->span(id + 1); }
  auto unraw_name() const -> std::string_view { return unraw(name()); }
  // AngleArgs or ParenArgs, or kNoNode.
  auto arguments() const -> NodeId { return tree->next_sibling(id, id + 1); }
  auto has_arguments() const -> bool { return arguments() != kNoNode; }
};

// `::`? segments. In a qualified path (`<T as Trait>::Assoc`) the segments
// are the trait's followed by the rest; the QSelf before it tells how many
// are the trait's.
struct PathRef : ViewBase {
  auto leading_colon() const -> bool { return has(kFlagLeadingColon); }
  // The spans of the leading `::` (valid when leading_colon()).
  auto leading_colon_span() const -> Span { return token_span(node().token_begin); }
  auto segments() const -> Tree::Children { return children(); }
  auto segment_count() const -> uint32_t { return child_count(); }
  auto segment(uint32_t i) const -> PathSegmentRef { return {{tree, tree->nth_child(id, i)}}; }
  auto first_segment() const -> PathSegmentRef { return {{tree, id + 1}}; }
  auto last_segment() const -> PathSegmentRef { return {{tree, tree->last_child(id)}}; }
  // No generic arguments anywhere: `a::b`.
  auto is_mod_style() const -> bool {
    for (NodeId s : segments()) {
      if (PathSegmentRef{{tree, s}}.has_arguments()) {
        return false;
      }
    }
    return true;
  }
  // One segment without arguments and no leading `::`, named `name` (raw
  // `r#` prefix compared as written).
  auto is_ident(std::string_view name) const -> bool {
    return !leading_colon() && segment_count() == 1 && !first_segment().has_arguments() &&
           first_segment().name() == name;
  }
  auto is_single_ident() const -> bool {
    return !leading_colon() && segment_count() == 1 && !first_segment().has_arguments();
  }
  // The name of a path that is one bare identifier (`T`, not `::T`, `T<U>`
  // or `a::T`), else empty.
  auto single_name() const -> std::string_view {
    return is_single_ident() ? first_segment().name() : std::string_view();
  }
};

// `<` T (`as` ...)?: the trait's segments are the first position() of the
// path that follows.
struct QSelfRef : ViewBase {
  auto ty() const -> NodeId { return id + 1; }
  auto position() const -> uint32_t { return node().data; }
  auto has_as() const -> bool { return has(kFlagAs); }
};

// A TypePath: QSelf? Path.
struct TypePathRef : ViewBase {
  auto qself() const -> QSelfRef {
    return {{tree, tree->kind(id + 1) == NodeKind::QSelf ? id + 1 : kNoNode}};
  }
  auto path() const -> PathRef { return {{tree, tree->last_child(id)}}; }
  // A bare identifier without a qualified self (`T`), else empty: how a
  // type names a generic parameter.
  auto single_name() const -> std::string_view {
    return qself().valid() ? std::string_view() : path().single_name();
  }
};

// Any type node.
struct TypeRef : ViewBase {
  auto is_path() const -> bool { return kind() == NodeKind::TypePath; }
  auto as_path() const -> TypePathRef { return {{tree, id}}; }
  // TypeReference, TypePtr, TypeSlice, TypeArray, TypeParen, TypeGroup: the
  // element type (the first child that is a type).
  auto elem() const -> TypeRef {
    NodeId c = tree->first_child(id);
    if (c != kNoNode && tree->kind(c) == NodeKind::Lifetime) {
      c = tree->next_sibling(id, c);
    }
    return {{tree, c}};
  }
  // TypeReference: the Lifetime, or kNoNode.
  auto lifetime() const -> NodeId { return tree->child(id, NodeKind::Lifetime); }
  auto is_mut() const -> bool { return has(kFlagMut); }
  // TypeArray: the length expression.
  auto array_len() const -> NodeId { return tree->last_child(id); }
};

// `#` `!`? `[` `unsafe`? `(`? Path args `)`? `]`
struct AttributeRef : ViewBase {
  auto is_inner() const -> bool { return has(kFlagInner); }
  auto is_unsafe() const -> bool { return has(kFlagUnsafe); }
  auto pound_span() const -> Span { return token_span(node().token_begin); }
  auto path() const -> PathRef { return {{tree, id + 1}}; }
  // The AttrArgs node, or kNoNode for a bare path `#[name]`.
  auto args() const -> NodeId { return tree->next_sibling(id, id + 1); }
  auto args_kind() const -> AttrArgsKind {
    NodeId a = args();
    return a == kNoNode ? AttrArgsKind::None : static_cast<AttrArgsKind>(tree->data(a));
  }
  // The Tokens leaf of the arguments: the whole group for the delimited
  // form, the tokens after `=` for the name-value form.
  auto args_tokens() const -> NodeId {
    NodeId a = args();
    return a == kNoNode ? kNoNode : a + 1;
  }
  // The delimited form's group: its delimiter, and the tokens inside it
  // [inner_begin, inner_end).
  auto args_delim() const -> Delim {
    return tree->token(tree->node(args_tokens()).token_begin).delim;
  }
  auto args_inner_begin() const -> uint32_t { return tree->node(args_tokens()).token_begin + 1; }
  auto args_inner_end() const -> uint32_t { return tree->node(args_tokens()).token_end - 1; }
  // The name-value form's `=`.
  auto eq_span() const -> Span { return token_span(tree->node(args()).token_begin); }
  // A stream over the delimited form's inner tokens; faults at its end
  // point at the call site, as over a stream of their own.
  auto args_stream() const -> ParseStream {
    const Node& t = tree->node(args_tokens());
    return ParseStream(tree->tokens(), t.token_begin + 1, t.token_end - 1, Span::call_site());
  }
};

struct VisibilityRef : ViewBase {
  auto vis_kind() const -> VisKind { return static_cast<VisKind>(node().data); }
  auto is_inherited() const -> bool { return vis_kind() == VisKind::Inherited; }
  auto pub_span() const -> Span { return first_span(); }
  // `pub(crate)` ... `pub(in a::b)`: the path, else kNoNode.
  auto path() const -> PathRef { return {{tree, tree->child(id, NodeKind::Path)}}; }
};

// Bounds of a TypeParam, a Constraint, a PredicateType, a trait object:
// a run of TraitBound, Lifetime and PreciseCapture nodes.
inline auto is_bound_kind(NodeKind k) -> bool {
  return k == NodeKind::TraitBound || k == NodeKind::Lifetime || k == NodeKind::PreciseCapture;
}

// `(`? BoundLifetimes? modifiers Path `)`?
struct TraitBoundRef : ViewBase {
  auto is_paren() const -> bool { return has(kFlagParen); }
  auto is_maybe() const -> bool { return has(kFlagMaybe); }
  auto lifetimes() const -> NodeId { return tree->child(id, NodeKind::BoundLifetimes); }
  auto path() const -> PathRef { return {{tree, tree->last_child(id)}}; }
};

// attrs ident (`:` bounds)? (`=` type)?
struct TypeParamRef : ViewBase {
  auto ident() const -> NodeId { return after_attrs(); }
  auto name() const -> std::string_view { return tree->text(ident()); }
  auto ident_span() const -> Span { return tree->span(ident()); }
  auto has_colon() const -> bool { return has(kFlagColon); }
  // The `:` (valid when has_colon()).
  auto colon_span() const -> Span { return span_after(ident()); }
  // The bounds: the children between the name and the default.
  auto bounds_begin() const -> NodeId { return tree->end(ident()); }
  auto bounds_end() const -> NodeId {
    NodeId n = bounds_begin();
    while (n < tree->end(id) && is_bound_kind(tree->kind(n))) {
      n = tree->end(n);
    }
    return n;
  }
  auto bounds() const -> Tree::Children { return child_range(tree, bounds_begin(), bounds_end()); }
  auto has_bounds() const -> bool { return bounds_begin() != bounds_end(); }
  // The `+` after bound `b`, if one follows it.
  auto plus_after(NodeId b) const -> bool {
    uint32_t t = token_after(b);
    return t < node().token_end && tree->token(t).kind == TokenKind::Punct &&
           tree->token(t).ch == '+';
  }
  auto plus_span_after(NodeId b) const -> Span { return span_after(b); }
  auto has_trailing_plus() const -> bool { return has(kFlagTrailing); }
  // The default type, or kNoNode; its `=`.
  auto default_type() const -> TypeRef {
    return {{tree, has(kFlagDefault) ? tree->last_child(id) : kNoNode}};
  }
  auto eq_span() const -> Span { return span_before(tree->last_child(id)); }
};

// attrs lifetime (`:` lifetimes)?
struct LifetimeParamRef : ViewBase {
  auto lifetime() const -> NodeId { return after_attrs(); }
  // The name without the apostrophe.
  auto name() const -> std::string_view { return tree->name_of(lifetime()); }
  auto has_colon() const -> bool { return has(kFlagColon); }
  auto colon_span() const -> Span { return span_after(lifetime()); }
  auto bounds() const -> Tree::Children {
    return child_range(tree, tree->end(lifetime()), tree->end(id));
  }
};

// attrs `const` ident `:` type (`=` const argument)?
struct ConstParamRef : ViewBase {
  auto ident() const -> NodeId { return after_attrs(); }
  auto name() const -> std::string_view { return tree->text(ident()); }
  auto const_span() const -> Span { return span_before(ident()); }
  auto colon_span() const -> Span { return span_after(ident()); }
  auto ty() const -> TypeRef { return {{tree, tree->next_sibling(id, ident())}}; }
  auto default_value() const -> NodeId {
    return has(kFlagDefault) ? tree->last_child(id) : kNoNode;
  }
};

struct GenericParamRef : ViewBase {
  auto is_lifetime() const -> bool { return kind() == NodeKind::LifetimeParam; }
  auto is_type() const -> bool { return kind() == NodeKind::TypeParam; }
  auto is_const() const -> bool { return kind() == NodeKind::ConstParam; }
  auto as_lifetime() const -> LifetimeParamRef { return {{tree, id}}; }
  auto as_type() const -> TypeParamRef { return {{tree, id}}; }
  auto as_const() const -> ConstParamRef { return {{tree, id}}; }
};

// (`<` params `>`)?; covers nothing when there is no list.
struct GenericsRef : ViewBase {
  auto present() const -> bool { return node().token_end > node().token_begin; }
  auto lt_span() const -> Span { return token_span(node().token_begin); }
  auto gt_span() const -> Span { return token_span(node().token_end - 1); }
  auto params() const -> Tree::Children { return children(); }
  auto param_count() const -> uint32_t { return child_count(); }
  auto trailing_comma() const -> bool { return has(kFlagTrailing); }
};

// `where` predicates: PredicateLifetime and PredicateType children.
struct WhereClauseRef : ViewBase {
  auto where_span() const -> Span { return first_span(); }
  auto predicates() const -> Tree::Children { return children(); }
  auto trailing_comma() const -> bool { return has(kFlagTrailing); }
};

// lifetime `:` lifetimes
struct PredicateLifetimeRef : ViewBase {
  auto lifetime() const -> NodeId { return id + 1; }
  auto colon_span() const -> Span { return span_after(id + 1); }
  auto bounds() const -> Tree::Children {
    return child_range(tree, tree->end(id + 1), tree->end(id));
  }
};

// BoundLifetimes? type `:` bounds
struct PredicateTypeRef : ViewBase {
  auto lifetimes() const -> NodeId { return tree->child(id, NodeKind::BoundLifetimes); }
  auto bounded_ty() const -> TypeRef {
    NodeId c = id + 1;
    if (tree->kind(c) == NodeKind::BoundLifetimes) {
      c = tree->end(c);
    }
    return {{tree, c}};
  }
  auto colon_span() const -> Span { return span_after(bounded_ty().id); }
  auto bounds() const -> Tree::Children {
    return child_range(tree, tree->end(bounded_ty().id), tree->end(id));
  }
};

// attrs vis `unsafe`? (ident `:`)? type (`=` expr)?
struct FieldRef : ViewBase {
  auto vis() const -> VisibilityRef { return {{tree, after_attrs()}}; }
  auto is_unsafe() const -> bool { return has(kFlagUnsafe); }
  // The name, or kNoNode for a positional field.
  auto ident() const -> NodeId { return has(kFlagNamed) ? tree->end(after_attrs()) : kNoNode; }
  auto ident_span() const -> Span { return tree->span(ident()); }
  auto colon_span() const -> Span { return span_after(ident()); }
  auto ty() const -> TypeRef {
    NodeId v = after_attrs();
    NodeId t = tree->end(v);
    if (has(kFlagNamed)) {
      t = tree->end(t);
    }
    return {{tree, t}};
  }
  // The default value's expression, or kNoNode.
  auto default_value() const -> NodeId {
    return has(kFlagDefault) ? tree->last_child(id) : kNoNode;
  }
};

// FieldsNamed, FieldsUnnamed or FieldsUnit: the fields are its children.
struct FieldsRef : ViewBase {
  auto is_named() const -> bool { return kind() == NodeKind::FieldsNamed; }
  auto is_unnamed() const -> bool { return kind() == NodeKind::FieldsUnnamed; }
  auto is_unit() const -> bool { return kind() == NodeKind::FieldsUnit; }
  auto fields() const -> Tree::Children { return children(); }
  auto field_count() const -> uint32_t { return child_count(); }
  auto trailing_comma() const -> bool { return has(kFlagTrailing); }
};

// attrs vis ident fields (`=` expr)?
struct VariantRef : ViewBase {
  auto vis() const -> VisibilityRef { return {{tree, after_attrs()}}; }
  auto ident() const -> NodeId { return tree->end(after_attrs()); }
  auto name() const -> std::string_view { return tree->text(ident()); }
  auto ident_span() const -> Span { return tree->span(ident()); }
  auto fields() const -> FieldsRef { return {{tree, tree->end(ident())}}; }
  // The discriminant's expression, or kNoNode; its `=`.
  auto discriminant() const -> NodeId { return has(kFlagDefault) ? tree->last_child(id) : kNoNode; }
  auto eq_span() const -> Span { return span_before(tree->last_child(id)); }
};

// attrs vis (`struct` | `enum` | `union`) ident generics body.
struct DeriveInputRef : ViewBase {
  auto vis() const -> VisibilityRef { return {{tree, after_attrs()}}; }
  auto ident() const -> NodeId { return tree->end(after_attrs()); }
  auto name() const -> std::string_view { return tree->text(ident()); }
  auto ident_span() const -> Span { return tree->span(ident()); }
  // `struct`, `enum` or `union` (its token index is the node's data).
  auto keyword_span() const -> Span { return token_span(node().data); }
  auto generics() const -> GenericsRef { return {{tree, tree->end(ident())}}; }
  // DataStruct, DataEnum or DataUnion.
  auto data() const -> NodeId { return tree->end(generics().id); }
  auto data_kind() const -> NodeKind { return tree->kind(data()); }
  auto is_struct() const -> bool { return data_kind() == NodeKind::DataStruct; }
  auto is_enum() const -> bool { return data_kind() == NodeKind::DataEnum; }
  auto is_union() const -> bool { return data_kind() == NodeKind::DataUnion; }
  // The where clause (before or after a tuple struct's fields), or absent.
  auto where_clause() const -> WhereClauseRef {
    return {{tree, tree->child(data(), NodeKind::WhereClause)}};
  }
  // A struct's or union's fields (FieldsNamed, FieldsUnnamed, FieldsUnit).
  auto fields() const -> FieldsRef {
    for (NodeId c : tree->children(data())) {
      NodeKind k = tree->kind(c);
      if (k == NodeKind::FieldsNamed || k == NodeKind::FieldsUnnamed || k == NodeKind::FieldsUnit) {
        return {{tree, c}};
      }
    }
    return {{tree, kNoNode}};
  }
  // An enum's variants, the children of its DataEnum past the where clause.
  auto variants() const -> Tree::Children {
    NodeId d = data();
    NodeId first = d + 1;
    if (first < tree->end(d) && tree->kind(first) == NodeKind::WhereClause) {
      first = tree->end(first);
    }
    return child_range(tree, first, tree->end(d));
  }
  auto trailing_semi() const -> bool { return tree->has(data(), kFlagSemi); }
};

}  // namespace vl
