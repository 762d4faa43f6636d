/*
 * Writes a flat tree as nested parentheses in one forward walk over the node ids. A node's `end`
 * is the id just past its last descendant, so a stack of ends is enough to know when to close a
 * parenthesis, without recursion. Nodes without children print their token range through
 * leaf_text(), while the text of inner nodes comes only from their leaves.
 */
#include "tree/dump.h"

#include <vector>

namespace vl {
namespace {

constexpr std::string_view kKindNames[] = {
#define VL_KIND(name, shape) #name,
#include "tree/kinds.def"
#undef VL_KIND
};

void leaf_text(const Tree& tree, const Node& node, std::string& out) {
  const TokenStream& ts = tree.tokens();
  for (uint32_t i = node.token_begin; i < node.token_end; ++i) {
    const Token& t = ts[i];
    switch (t.kind) {
      case TokenKind::Ident:
      case TokenKind::Literal:
      case TokenKind::StrValue:
        out += ' ';
        out += ts.text_of(t);
        break;
      case TokenKind::Punct:
        // A lifetime's apostrophe stays on its name.
        if (i == node.token_begin || ts[i - 1].kind != TokenKind::Punct ||
            ts[i - 1].spacing == Spacing::Alone) {
          out += ' ';
        }
        out += static_cast<char>(t.ch);
        // The name is written here and its index skipped, so `'a` comes out as one word instead of
        // `' a`.
        if (t.ch == '\'' && i + 1 < node.token_end) {
          out += ts.text_of(i + 1);
          ++i;
        }
        break;
      case TokenKind::Open:
        if (t.delim != Delim::None) {
          out += t.delim == Delim::Paren ? " (" : t.delim == Delim::Bracket ? " [" : " {";
        }
        break;
      case TokenKind::Close:
        if (t.delim != Delim::None) {
          out += t.delim == Delim::Paren ? " )" : t.delim == Delim::Bracket ? " ]" : " }";
        }
        break;
    }
  }
}

}  // namespace

// Indexes by the enumerator's value, so NodeKind must list its kinds in the order of kinds.def.
auto kind_name(NodeKind kind) -> std::string_view { return kKindNames[static_cast<size_t>(kind)]; }

auto dump(const Tree& tree, NodeId n) -> std::string {
  std::string out;
  // Iterative: the ends of the nodes still open.
  std::vector<NodeId> open;
  NodeId last = tree.end(n);
  for (NodeId m = n; m < last; ++m) {
    // Several nodes can end at the same id, hence a loop. With A ending at 3 and its leaves B and
    // C at ids 1 and 2, the result is `(A (B) (C))`.
    while (!open.empty() && open.back() <= m) {
      out += ')';
      open.pop_back();
    }
    if (m != n) {
      out += ' ';
    }
    const Node& node = tree.node(m);
    out += '(';
    out += kind_name(node.kind);
    if (node.end == m + 1) {
      leaf_text(tree, node, out);
      out += ')';
    } else {
      open.push_back(node.end);
    }
  }
  // Nodes that end at `last` are closed here, as the walk stops before reaching that id.
  while (!open.empty()) {
    out += ')';
    open.pop_back();
  }
  return out;
}

auto dump(const Tree& tree) -> std::string {
  std::string out;
  // Jumping to a root's end lands on the next root.
  for (NodeId n = 0; n < tree.size(); n = tree.end(n)) {
    if (!out.empty()) {
      out += ' ';
    }
    out += dump(tree, n);
  }
  return out;
}

}  // namespace vl
