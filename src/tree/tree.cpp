/*
 * Finds children and spans in the preorder node array, manages the single block that holds nodes
 * and token flags, and makes the builder's structural edits. Lookups step from child to child
 * through each node's end index, so those indices must stay right whenever nodes move. The builder
 * writes straight into the tree's arrays: wrapping shifts nodes up by one, rewinding cuts the
 * array short. Growth replaces the block, so hold ids, not node references, across an append.
 */
#include "tree/tree.h"

#include <cstring>
#include <new>

namespace vl {
namespace {

auto is_none_delim(const Token& t) -> bool {
  return (t.kind == TokenKind::Open || t.kind == TokenKind::Close) && t.delim == Delim::None;
}

}  // namespace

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

// Nodes store no link to their last child, so this walks all the children.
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
  // A lifetime covers two tokens, the apostrophe and then the identifier, so its name is one token
  // further on.
  if (node.kind == NodeKind::Lifetime) {
    ++i;
  }
  return tokens_->text_of(i);
}

auto Tree::first_span(NodeId n) const -> Span {
  const Node& node = nodes_[n];
  // Invisible delimiters are skipped: for an invisible group around `T`, the first and last span
  // are both that of `T`.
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
  // `i` stays one past the token looked at, so the unsigned count cannot wrap when the range
  // starts at token 0.
  for (uint32_t i = node.token_end; i > node.token_begin; --i) {
    const Token& t = (*tokens_)[i - 1];
    if (!is_none_delim(t)) {
      return t.span;
    }
  }
  return Span::call_site();
}

namespace {

// Nodes a parse of `tokens` input tokens usually stays within: most tokens
// make a few nodes (a lone type name makes four), punctuation none.
auto first_capacity(uint32_t tokens) -> NodeId { return 4 * tokens + 32; }

}  // namespace

Tree::Tree(const Tree& other) : tokens_(other.tokens_) { *this = other; }

Tree::Tree(Tree&& other) noexcept
    : tokens_(other.tokens_),
      nodes_(other.nodes_),
      token_flags_(other.token_flags_),
      size_(other.size_),
      capacity_(other.capacity_),
      flag_count_(other.flag_count_) {
  // The source gives up the block, so its destructor frees nothing; it keeps its token stream.
  other.nodes_ = nullptr;
  other.token_flags_ = nullptr;
  other.size_ = 0;
  other.capacity_ = 0;
  other.flag_count_ = 0;
}

auto Tree::operator=(const Tree& other) -> Tree& {
  if (this == &other) {
    return *this;
  }
  release();
  tokens_ = other.tokens_;
  if (other.nodes_ == nullptr) {
    return *this;
  }
  // The copy keeps the full capacity, but only the nodes in use are copied below.
  void* block = ::operator new(sizeof(Node) * other.capacity_ + other.flag_count_);
  nodes_ = static_cast<Node*>(block);
  token_flags_ = reinterpret_cast<uint8_t*>(nodes_ + other.capacity_);
  capacity_ = other.capacity_;
  size_ = other.size_;
  flag_count_ = other.flag_count_;
  std::memcpy(nodes_, other.nodes_, sizeof(Node) * size_);
  std::memcpy(token_flags_, other.token_flags_, flag_count_);
  return *this;
}

auto Tree::operator=(Tree&& other) noexcept -> Tree& {
  if (this != &other) {
    release();
    tokens_ = other.tokens_;
    nodes_ = other.nodes_;
    token_flags_ = other.token_flags_;
    size_ = other.size_;
    capacity_ = other.capacity_;
    flag_count_ = other.flag_count_;
    other.nodes_ = nullptr;
    other.token_flags_ = nullptr;
    other.size_ = 0;
    other.capacity_ = 0;
    other.flag_count_ = 0;
  }
  return *this;
}

Tree::~Tree() { release(); }

void Tree::release() noexcept {
  ::operator delete(nodes_);
  nodes_ = nullptr;
  token_flags_ = nullptr;
  size_ = 0;
  capacity_ = 0;
  flag_count_ = 0;
}

void Tree::grow() {
  const uint32_t flags = tokens_ == nullptr ? 0 : tokens_->size();
  // With 10 tokens the first block has room for 72 nodes plus 10 flag bytes; the next one holds
  // 144 nodes.
  const NodeId capacity = nodes_ == nullptr ? first_capacity(flags) : 2 * capacity_;
  void* block = ::operator new(sizeof(Node) * capacity + flags);
  auto* nodes = static_cast<Node*>(block);
  auto* token_flags = reinterpret_cast<uint8_t*>(nodes + capacity);
  if (nodes_ != nullptr) {
    std::memcpy(nodes, nodes_, sizeof(Node) * size_);
    std::memcpy(token_flags, token_flags_, flag_count_);
  } else {
    // Flags are read and OR-ed before being assigned, so they must start at zero; node slots are
    // written by push first.
    std::memset(token_flags, 0, flags);
  }
  ::operator delete(nodes_);
  nodes_ = nodes;
  token_flags_ = token_flags;
  capacity_ = capacity;
  flag_count_ = flags;
}

auto TreeBuilder::wrap(NodeId first, NodeKind kind) -> NodeId {
  Tree& t = *tree_;
  Node n;
  n.kind = kind;
  n.token_begin = t.nodes_[first].token_begin;
  n.token_end = n.token_begin;
  n.end = kNoNode;
  (void)t.push(n);
  std::memmove(t.nodes_ + first + 1, t.nodes_ + first, sizeof(Node) * (t.size_ - 1 - first));
  t.nodes_[first] = n;
  // Closed nodes that moved have their end raised too; open ones keep kNoNode, which would wrap to
  // 0. Nodes before `first` are not adjusted, so its ancestors must still be open.
  for (NodeId i = first + 1; i < t.size_; ++i) {
    if (t.nodes_[i].end != kNoNode) {
      ++t.nodes_[i].end;
    }
  }
  return first;
}

void TreeBuilder::set_token_flag(uint32_t token, uint8_t flag) {
  Tree& t = *tree_;
  // A flag can be set before the first node exists, when there is no block yet.
  if (t.nodes_ == nullptr) {
    t.grow();
  }
  t.token_flags_[token] |= flag;
  if (token + 1 > flagged_end_) {
    flagged_end_ = token + 1;
  }
}

// Edits to nodes older than the mark, such as a changed kind, are not undone.
void TreeBuilder::rewind(const Mark& mark) {
  Tree& t = *tree_;
  if (t.size_ > mark.nodes) {
    t.size_ = mark.nodes;
  }
  // With mark token 5 and `flagged_end_` 9, flags 5 to 8 are cleared. If no flag was set this is
  // skipped, so a null flag array is not touched.
  if (mark.token < flagged_end_) {
    std::memset(t.token_flags_ + mark.token, 0, flagged_end_ - mark.token);
    flagged_end_ = mark.token;
  }
}

}  // namespace vl
