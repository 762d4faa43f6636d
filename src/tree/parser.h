// The parser of the flat tree: a parse stream that appends the nodes it
// reads to a tree. Forks and inner group streams append to the same tree.
#pragma once

#include <utility>

#include "parse/parse_stream.h"
#include "tree/tree.h"

namespace vl {

class Parser : public ParseStream {
 public:
  Parser(const ParseStream& in, TreeBuilder& builder) : ParseStream(in), b_(&builder) {}

  auto builder() -> TreeBuilder& { return *b_; }
  auto tree() const -> const Tree& { return b_->tree(); }

  // A copy to parse ahead with; commit with advance_to, or undo what it
  // appended with rewind(mark) taken before.
  auto fork() const -> Parser { return *this; }
  auto mark() const -> TreeBuilder::Mark { return b_->mark(pos()); }
  void rewind(const TreeBuilder::Mark& m) { b_->rewind(m); }

  // Nodes. open starts one at the current position; close ends it at the
  // current position and returns it.
  // Out of line, as the parsers open and close nodes from hundreds of places.
  auto open(NodeKind kind) -> NodeId;
  auto close(NodeId n) -> NodeId;
  // Inserts a node before node `first` (see TreeBuilder::wrap); close it.
  auto wrap(NodeId first, NodeKind kind) -> NodeId { return b_->wrap(first, kind); }
  void set_kind(NodeId n, NodeKind kind) { b_->set_kind(n, kind); }
  void set_flag(NodeId n, uint16_t flag) { b_->set_flag(n, flag); }
  void set_data(NodeId n, uint32_t data) { b_->set_data(n, data); }
  // The number of nodes so far: the id the next node will get.
  auto next_id() const -> NodeId { return b_->size(); }

  // Leaves, each with the fault of the ParseStream consumer it stands for.
  // A non-keyword identifier (parse_ident), any identifier (parse_any_ident),
  // a lifetime, a literal.
  auto ident_node() -> Parsed<NodeId>;
  auto any_ident_node() -> Parsed<NodeId>;
  auto lifetime_node() -> Parsed<NodeId>;
  auto literal_node() -> Parsed<NodeId>;
  // The next token, whatever it is (the caller has peeked it), as a leaf.
  auto token_node(NodeKind kind) -> NodeId;

  // Groups: the parser over the contents, and the spans. The delimiters of
  // an invisible group taken here are printed.
  auto parse_group(Delim delim) -> Parsed<Grouped<Parser>>;
  auto parse_none_group() -> Parsed<Grouped<Parser>>;

  // A multi-character operator (`::`, `->`, `...`): taken when it is next,
  // and its run then prints joined.
  auto eat_op(std::string_view op) -> bool;
  auto expect_op(std::string_view op) -> Status;
  // Marks `n` tokens from token `first` as one joined run.
  void join_run(uint32_t first, uint32_t n);
  void set_token_flag(uint32_t token, uint8_t flag) { b_->set_token_flag(token, flag); }

 private:
  auto wrap_inner(const ParseStream& inner) -> Parser { return Parser(inner, *b_); }

  TreeBuilder* b_;
};

// Parses the whole of `tokens` into `tree` with `parse(p)`; a leftover token
// is "unexpected token". The tree is emptied first.
template <class F>
auto parse_tree(const TokenStream& tokens, Tree& tree, F&& parse) -> Status {
  tree = Tree(tokens);
  TreeBuilder b(tree);
  Parser p(ParseStream(tokens), b);
  Status s = parse(p);
  if (!s.ok()) {
    return s;
  }
  return p.expect_end();
}

}  // namespace vl
