#include "structure/variants.h"

#include <string>

#include "tree/print.h"
#include "tree/views.h"
#include "util/decimal.h"

namespace vl {
namespace {

auto style_of(const Tree& tree, NodeId fields) -> FieldsStyle {
  switch (tree.kind(fields)) {
    case NodeKind::FieldsNamed:
      return FieldsStyle::Named;
    case NodeKind::FieldsUnnamed:
      return FieldsStyle::Unnamed;
    default:
      return FieldsStyle::Unit;
  }
}

// Whether token `i`, in the range of node `n`, lies in a Tokens node of its
// subtree (printed as it stands).
auto in_tokens_node(const Tree& tree, NodeId n, uint32_t i) -> bool {
  for (NodeId m = n; m < tree.end(n); ++m) {
    const Node& node = tree.node(m);
    if (node.kind == NodeKind::Tokens && node.token_begin <= i && i < node.token_end) {
      return true;
    }
  }
  return false;
}

// Whether print(tree, n) writes token `i` of its range: every token but the
// delimiters of an invisible group, which are written when both lie in the
// range and the parser took the group as a node, or they are copied as they
// stand.
auto printed(const Tree& tree, NodeId n, uint32_t i) -> bool {
  const Token& t = tree.token(i);
  if ((t.kind != TokenKind::Open && t.kind != TokenKind::Close) || t.delim != Delim::None) {
    return true;
  }
  const Node& node = tree.node(n);
  const uint32_t open = t.kind == TokenKind::Open ? i : t.match;
  if (open < node.token_begin || tree.token(open).match >= node.token_end) {
    return false;
  }
  return (tree.token_flags(open) & kTokenKeepGroup) != 0 || in_tokens_node(tree, n, i);
}

}  // namespace

auto first_printed_span(const Tree& tree, NodeId n) -> Span {
  const Node& node = tree.node(n);
  for (uint32_t i = node.token_begin; i < node.token_end; ++i) {
    if (printed(tree, n, i)) {
      return tree.token(i).span;
    }
  }
  return Span::call_site();
}

auto last_printed_span(const Tree& tree, NodeId n) -> Span {
  const Node& node = tree.node(n);
  for (uint32_t i = node.token_end; i > node.token_begin; --i) {
    if (printed(tree, n, i - 1)) {
      const Token& t = tree.token(i - 1);
      // A group's closing record takes the span of its closing delimiter.
      return t.span;
    }
  }
  return Span::call_site();
}

auto binding_name(size_t position, char (&buffer)[32]) -> std::string_view {
  constexpr std::string_view kPrefix = "__binding_";
  static_assert(kPrefix.size() + kMaxDecimalDigits <= sizeof buffer);
  kPrefix.copy(buffer, kPrefix.size());
  return {buffer, kPrefix.size() + write_decimal(position, buffer + kPrefix.size())};
}

void write_binding(size_t position, Span span, TokenStream& out) {
  char buffer[32];
  out.ident(binding_name(position, buffer), span);
}

auto Bindings::Iter::operator*() const -> BindingInfo {
  // Where the binding is located: the field's name, or the first token of
  // its type for a positional field. Attributes and doc comments are passed
  // over.
  FieldRef f{{tree_, at_}};
  NodeId name = f.ident();
  Span at = name != kNoNode ? tree_->span(name) : first_printed_span(*tree_, f.ty().id);
  return BindingInfo{at_, position_, at.located_call_site()};
}

auto VariantView::info(NodeId at) const -> VariantInfo {
  DeriveInputRef item{{tree_, item_}};
  VariantInfo v;
  v.tree = tree_;
  if (is_enum_) {
    VariantRef variant{{tree_, at}};
    v.prefix = item.ident();
    v.name = variant.ident();
    v.fields = variant.fields().id;
  } else {
    v.name = item.ident();
    v.fields = item.fields().id;
  }
  v.style = style_of(*tree_, v.fields);
  return v;
}

auto fill_variant_view(const Tree& tree, NodeId item, VariantView& view) -> Status {
  DeriveInputRef input{{&tree, item}};
  view.tree_ = &tree;
  view.item_ = item;
  if (input.is_struct()) {
    view.is_enum_ = false;
    view.first_ = input.data();
    view.last_ = tree.end(view.first_);
    return Unit{};
  }
  if (input.is_enum()) {
    view.is_enum_ = true;
    Tree::Children variants = input.variants();
    view.first_ = *variants.begin();
    view.last_ = *variants.end();
    return Unit{};
  }
  view.first_ = view.last_ = 0;
  return SpannedError{"unexpected unsupported untagged union", first_printed_span(tree, item),
                      last_printed_span(tree, item)};
}

void write_variant_path(const VariantInfo& variant, TokenBuilder& b) {
  if (variant.prefix != kNoNode) {
    print(*variant.tree, variant.prefix, b.out());
    b.rust<"::">();
  }
  print(*variant.tree, variant.name, b.out());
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
  out.open(named ? Delim::Brace : Delim::Paren, GroupSpans::at(b.span()));
  for (const BindingInfo& f : variant.bindings()) {
    if (named) {
      print(*variant.tree, FieldRef{{variant.tree, f.field}}.ident(), out);
    }
    if (exprs == nullptr) {
      if (named) {
        b.rust<": ref">();
      } else {
        b.rust<"ref">();
      }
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

}  // namespace vl
