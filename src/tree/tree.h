// The flat syntax tree: every node of one parse in one array, in preorder.
// A node is a plain record (kind, flags, its token range, the index past its
// subtree, a payload word); a node's children are the consecutive nodes
// that follow it up to its end. Nothing in a node owns memory.
#pragma once

#include <cstdint>
#include <string_view>

#include "tokens/token_stream.h"

namespace vl {

enum class NodeKind : uint8_t {
#define VL_KIND(name, shape) name,
#include "tree/kinds.def"
#undef VL_KIND
};

using NodeId = uint32_t;
inline constexpr NodeId kNoNode = 0xFFFFFFFFU;

struct Node {
  NodeKind kind = NodeKind::Ident;
  uint8_t reserved = 0;
  // Kind-specific bits (see the flag constants below).
  uint16_t flags = 0;
  // The tokens the node covers: [token_begin, token_end) of the stream the
  // tree was parsed from. Empty for a node that covers nothing.
  uint32_t token_begin = 0;
  uint32_t token_end = 0;
  // The index just past the node's subtree.
  NodeId end = 0;
  // Kind-specific payload.
  uint32_t data = 0;
};
static_assert(sizeof(Node) == 20);

// Node flags. A kind uses the few that concern it.
inline constexpr uint16_t kFlagMut = 1U << 0;           // `mut`: TypeReference, TypePtr, ...
inline constexpr uint16_t kFlagLeadingColon = 1U << 1;  // Path: `::a`
inline constexpr uint16_t kFlagDyn = 1U << 2;           // TypeTraitObject: written with `dyn`
inline constexpr uint16_t kFlagMaybe = 1U << 3;         // TraitBound: `?Sized`
inline constexpr uint16_t kFlagTurbofish = 1U << 4;     // AngleArgs, ParenArgs: `::<`
inline constexpr uint16_t kFlagAs = 1U << 5;            // QSelf: `<T as Trait>`
inline constexpr uint16_t kFlagParen = 1U << 6;         // TraitBound: `(Trait)`
inline constexpr uint16_t kFlagTrailing = 1U << 7;      // a list: a trailing separator
inline constexpr uint16_t kFlagConst = 1U << 8;         // TypePtr: `*const`
inline constexpr uint16_t kFlagInner = 1U << 9;         // Attribute: `#!`
inline constexpr uint16_t kFlagUnsafe = 1U << 10;       // Field, TypeBareFn: `unsafe`
inline constexpr uint16_t kFlagNamed = 1U << 11;        // Field, BareFnArg: has a name
inline constexpr uint16_t kFlagSemi = 1U << 12;         // DataStruct, Stmt*: ends with `;`
inline constexpr uint16_t kFlagRef = 1U << 13;          // PatIdent: `ref`
inline constexpr uint16_t kFlagColon = 1U << 14;        // TypeParam, LifetimeParam: `:` written
inline constexpr uint16_t kFlagDefault = 1U << 15;  // TypeParam, ConstParam, Field: `= default`;
                                                    // Variant: `= discriminant`
// TraitBound modifiers, on bits no TraitBound uses otherwise.
inline constexpr uint16_t kFlagTilde = kFlagInner;    // TraitBound: `~const`
inline constexpr uint16_t kFlagAsync = kFlagNamed;    // TraitBound: `async`
inline constexpr uint16_t kFlagNegative = kFlagSemi;  // TraitBound: `!Trait`

// Token flags: how a token prints, set by the parser.
inline constexpr uint8_t kTokenJoint = 1U << 0;  // joined to the next punctuation
inline constexpr uint8_t kTokenKeepGroup =
    1U << 1;  // an invisible group's opening: printed, with its closing
inline constexpr uint8_t kTokenSplitFloat = 1U << 2;  // `0.0` after `.`: printed as `0 . 0`

// The nodes and the token flags live in one block, allocated on the first
// node with room for a node count estimated from the token count, so that
// an ordinary parse allocates once; a tree that outgrows it moves to a block
// twice the size.
class Tree {
 public:
  Tree() = default;
  explicit Tree(const TokenStream& tokens) : tokens_(&tokens) {}
  Tree(const Tree& other);
  Tree(Tree&& other) noexcept;
  auto operator=(const Tree& other) -> Tree&;
  auto operator=(Tree&& other) noexcept -> Tree&;
  ~Tree();

  // The stream the tree was parsed from; the tree must not outlive it.
  auto tokens() const -> const TokenStream& { return *tokens_; }
  auto size() const -> NodeId { return size_; }
  auto empty() const -> bool { return size_ == 0; }
  auto node(NodeId n) const -> const Node& { return nodes_[n]; }
  auto kind(NodeId n) const -> NodeKind { return nodes_[n].kind; }
  auto is(NodeId n, NodeKind k) const -> bool { return n != kNoNode && nodes_[n].kind == k; }
  auto end(NodeId n) const -> NodeId { return nodes_[n].end; }
  auto flags(NodeId n) const -> uint16_t { return nodes_[n].flags; }
  auto has(NodeId n, uint16_t flag) const -> bool { return (nodes_[n].flags & flag) != 0; }
  auto data(NodeId n) const -> uint32_t { return nodes_[n].data; }

  // The first child, or kNoNode for a leaf.
  auto first_child(NodeId n) const -> NodeId { return n + 1 < nodes_[n].end ? n + 1 : kNoNode; }
  // The sibling after `child` within `parent`, or kNoNode.
  auto next_sibling(NodeId parent, NodeId child) const -> NodeId {
    NodeId next = nodes_[child].end;
    return next < nodes_[parent].end ? next : kNoNode;
  }
  // The first child of kind `k` (kNoNode if none), and the i-th child.
  auto child(NodeId parent, NodeKind k) const -> NodeId;
  auto nth_child(NodeId parent, uint32_t i) const -> NodeId;
  auto child_count(NodeId parent) const -> uint32_t;
  // The last child, or kNoNode.
  auto last_child(NodeId parent) const -> NodeId;

  // The children of a node, for range-for: `for (NodeId c : tree.children(n))`.
  class ChildIter {
   public:
    ChildIter(const Tree* tree, NodeId at) : tree_(tree), at_(at) {}
    auto operator*() const -> NodeId { return at_; }
    auto operator++() -> ChildIter& {
      at_ = tree_->nodes_[at_].end;
      return *this;
    }
    auto operator!=(const ChildIter& other) const -> bool { return at_ != other.at_; }

   private:
    const Tree* tree_;
    NodeId at_;
  };
  struct Children {
    ChildIter first;
    ChildIter last;
    auto begin() const -> ChildIter { return first; }
    auto end() const -> ChildIter { return last; }
  };
  auto children(NodeId n) const -> Children {
    return Children{ChildIter(this, n + 1), ChildIter(this, nodes_[n].end)};
  }

  // Tokens.
  auto token(uint32_t i) const -> const Token& { return (*tokens_)[i]; }
  auto token_text(uint32_t i) const -> std::string_view { return tokens_->text_of(i); }
  auto token_flags(uint32_t i) const -> uint8_t { return i < flag_count_ ? token_flags_[i] : 0; }
  // The text of a node's first token: an Ident's name (`r#` kept), a
  // Lifetime's apostrophe-less name is name_of.
  auto text(NodeId n) const -> std::string_view { return tokens_->text_of(nodes_[n].token_begin); }
  // An Ident's or a Lifetime's identifier text (for a Lifetime, the
  // identifier after the apostrophe).
  auto name_of(NodeId n) const -> std::string_view;
  // The span of a node's first and last token; call site when it covers none.
  auto first_span(NodeId n) const -> Span;
  auto last_span(NodeId n) const -> Span;
  // The span of the token at a node's start (its first token), for nodes
  // that stand for one token.
  auto span(NodeId n) const -> Span { return first_span(n); }

 private:
  friend class TreeBuilder;

  // Appends a node, making room first when the block is full.
  auto push(const Node& n) -> NodeId {
    if (size_ == capacity_) {
      grow();
    }
    nodes_[size_] = n;
    return size_++;
  }
  // Moves to a block with room for more nodes (the first block: sized from
  // the token count), the nodes and flags copied over.
  void grow();
  void release() noexcept;

  const TokenStream* tokens_ = nullptr;
  // The block: `capacity_` nodes, then `flag_count_` flag bytes (one per
  // input token, zero until set).
  Node* nodes_ = nullptr;
  uint8_t* token_flags_ = nullptr;
  NodeId size_ = 0;
  NodeId capacity_ = 0;
  uint32_t flag_count_ = 0;
};

// Appends nodes to a tree while a parser runs.
class TreeBuilder {
 public:
  explicit TreeBuilder(Tree& tree) : tree_(&tree) {}

  auto tree() -> Tree& { return *tree_; }
  auto size() const -> NodeId { return tree_->size(); }

  // Starts a node at token `token`; its end and last token are set by close.
  auto open(NodeKind kind, uint32_t token) -> NodeId {
    Node n;
    n.kind = kind;
    n.token_begin = token;
    n.token_end = token;
    n.end = kNoNode;
    return tree_->push(n);
  }
  // Ends node `n`: it covers the tokens up to `token_end` and the nodes
  // appended since it was opened.
  void close(NodeId n, uint32_t token_end) {
    Node& node = tree_->nodes_[n];
    node.token_end = token_end < node.token_begin ? node.token_begin : token_end;
    node.end = tree_->size();
  }
  // A node over tokens [begin, end) without children.
  auto leaf(NodeKind kind, uint32_t begin, uint32_t end) -> NodeId {
    NodeId n = open(kind, begin);
    close(n, end);
    return n;
  }
  // Inserts a node before node `first`, opened over the subtree from
  // `first` to the end; the subtree's nodes move one place up. Close it
  // as any open node. Costs the size of that subtree.
  auto wrap(NodeId first, NodeKind kind) -> NodeId;

  void set_kind(NodeId n, NodeKind kind) { tree_->nodes_[n].kind = kind; }
  void set_flag(NodeId n, uint16_t flag) { tree_->nodes_[n].flags |= flag; }
  void set_data(NodeId n, uint32_t data) { tree_->nodes_[n].data = data; }

  void set_token_flag(uint32_t token, uint8_t flag);

  // Where a speculative parse started, and undoing it: the nodes appended
  // since and the token flags set at or after its first token.
  struct Mark {
    NodeId nodes;
    uint32_t token;
  };
  auto mark(uint32_t token) const -> Mark { return Mark{tree_->size(), token}; }
  void rewind(const Mark& mark);

 private:
  Tree* tree_;
  // One past the highest token with a flag.
  uint32_t flagged_end_ = 0;
};

}  // namespace vl
