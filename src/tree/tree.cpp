#include "tree/tree.h"

#include <cstring>

namespace vl {
namespace {

struct KindInfo {
  std::string_view name;
  std::string_view shape;
};

constexpr KindInfo kKinds[] = {
#define VL_KIND(name, shape) {#name, shape},
#include "tree/kinds.def"
#undef VL_KIND
};

auto is_none_delim(const Token& t) -> bool {
  return (t.kind == TokenKind::Open || t.kind == TokenKind::Close) && t.delim == Delim::None;
}

}  // namespace

auto kind_name(NodeKind kind) -> std::string_view { return kKinds[static_cast<size_t>(kind)].name; }
auto kind_shape(NodeKind kind) -> std::string_view {
  return kKinds[static_cast<size_t>(kind)].shape;
}

auto Tree::child(NodeId parent, NodeKind k) const -> NodeId {
  for (NodeId c : children(parent)) {
    if (nodes_[c].kind == k) {
      return c;
    }
  }
  return kNoNode;
}

auto Tree::nth_child(NodeId parent, uint32_t i) const -> NodeId {
  for (NodeId c : children(parent)) {
    if (i == 0) {
      return c;
    }
    --i;
  }
  return kNoNode;
}

auto Tree::child_count(NodeId parent) const -> uint32_t {
  uint32_t n = 0;
  for (NodeId c : children(parent)) {
    (void)c;
    ++n;
  }
  return n;
}

auto Tree::last_child(NodeId parent) const -> NodeId {
  NodeId last = kNoNode;
  for (NodeId c : children(parent)) {
    last = c;
  }
  return last;
}

auto Tree::name_of(NodeId n) const -> std::string_view {
  const Node& node = nodes_[n];
  uint32_t i = node.token_begin;
  if (node.kind == NodeKind::Lifetime) {
    ++i;
  }
  return tokens_->text_of(i);
}

auto Tree::first_span(NodeId n) const -> Span {
  const Node& node = nodes_[n];
  for (uint32_t i = node.token_begin; i < node.token_end; ++i) {
    const Token& t = (*tokens_)[i];
    if (!is_none_delim(t)) {
      return t.span;
    }
  }
  return Span::call_site();
}

auto Tree::last_span(NodeId n) const -> Span {
  const Node& node = nodes_[n];
  for (uint32_t i = node.token_end; i > node.token_begin; --i) {
    const Token& t = (*tokens_)[i - 1];
    if (!is_none_delim(t)) {
      return t.span;
    }
  }
  return Span::call_site();
}

auto TreeBuilder::wrap(NodeId first, NodeKind kind) -> NodeId {
  std::vector<Node>& nodes = tree_->nodes_;
  Node n;
  n.kind = kind;
  n.token_begin = nodes[first].token_begin;
  n.token_end = n.token_begin;
  n.end = kNoNode;
  nodes.insert(nodes.begin() + first, n);
  for (size_t i = first + 1; i < nodes.size(); ++i) {
    if (nodes[i].end != kNoNode) {
      ++nodes[i].end;
    }
  }
  return first;
}

void TreeBuilder::set_token_flag(uint32_t token, uint8_t flag) {
  std::vector<uint8_t>& flags = tree_->token_flags_;
  if (flags.empty()) {
    flags.resize(tree_->tokens_->size());
  }
  flags[token] |= flag;
  if (token + 1 > flagged_end_) {
    flagged_end_ = token + 1;
  }
}

void TreeBuilder::rewind(const Mark& mark) {
  if (tree_->nodes_.size() > mark.nodes) {
    tree_->nodes_.resize(mark.nodes);
  }
  std::vector<uint8_t>& flags = tree_->token_flags_;
  if (mark.token < flagged_end_) {
    std::memset(flags.data() + mark.token, 0, flagged_end_ - mark.token);
    flagged_end_ = mark.token;
  }
}

}  // namespace vl
