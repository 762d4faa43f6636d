// Whether a flat tree prints back to its own tokens, for the corpus checks.
//
// Printed token k stands for input token `begin + k` and must equal it in
// kind, character, delimiter, text and span, and an opening delimiter in
// its group span. Spacing is compared where the printer defines it:
// - tokens copied as they stand (a Tokens leaf: a macro's or an attribute's
//   arguments; an item inside a block from its visibility on) keep the
//   input's spacing;
// - a lifetime's apostrophe, and every character of a multi-character
//   operator the parser read as one but the last, are joint, and were joint
//   in the input;
// - all other punctuation is alone.
#pragma once

#include <cstdint>
#include <vector>

#include "tokens/token_stream.h"
#include "tree/tree.h"

namespace vl::corpus {

// For each token of the tree's stream, whether the printer copies it as it
// stands under the root `root`.
inline auto verbatim_tokens(const Tree& tree, NodeId root) -> std::vector<bool> {
  std::vector<bool> verbatim(tree.tokens().size(), false);
  auto mark = [&](uint32_t begin, uint32_t end) {
    for (uint32_t i = begin; i < end; ++i) {
      verbatim[i] = true;
    }
  };
  for (NodeId n = root; n < tree.end(root); ++n) {
    const Node& node = tree.node(n);
    if (node.kind == NodeKind::Tokens) {
      mark(node.token_begin, node.token_end);
    }
    NodeId item = tree.first_child(n);
    if (node.kind != NodeKind::StmtItem || item == kNoNode || tree.kind(item) == NodeKind::Tokens ||
        tree.kind(item) == NodeKind::Attribute) {
      continue;
    }
    for (NodeId c : tree.children(item)) {
      if (tree.kind(c) != NodeKind::Attribute) {
        mark(tree.node(c).token_begin, tree.node(item).token_end);
        break;
      }
    }
  }
  return verbatim;
}

// The first thing in which printed token k differs from input token
// `begin + k`, or nullptr.
inline auto token_difference(const Tree& tree, const std::vector<bool>& verbatim, uint32_t begin,
                             const TokenStream& printed, uint32_t k) -> const char* {
  const TokenStream& in = tree.tokens();
  uint32_t i = begin + k;
  const Token& a = in[i];
  const Token& b = printed[k];
  if (a.kind != b.kind) {
    return "kind";
  }
  if (a.span != b.span) {
    return "span";
  }
  switch (a.kind) {
    case TokenKind::Punct: {
      if (a.ch != b.ch) {
        return "character";
      }
      bool joint_run = a.ch == '\'' || (tree.token_flags(i) & kTokenJoint) != 0;
      Spacing expected = verbatim[i] ? a.spacing : joint_run ? Spacing::Joint : Spacing::Alone;
      if (b.spacing != expected) {
        return "spacing";
      }
      if (!verbatim[i] && joint_run && a.spacing != Spacing::Joint) {
        return "joined where the input is not";
      }
      return nullptr;
    }
    case TokenKind::Open:
      if (a.delim != b.delim) {
        return "delimiter";
      }
      return a.group_span != b.group_span ? "group span" : nullptr;
    case TokenKind::Close:
      return a.delim != b.delim ? "delimiter" : nullptr;
    default:
      return in.text_of(a) != printed.text_of(b) ? "text" : nullptr;
  }
}

// Why `printed` is not the tokens of the tree's stream from `begin` on, as
// many as it holds, or nullptr; `at` is set to the first differing token.
inline auto print_difference(const Tree& tree, const std::vector<bool>& verbatim, uint32_t begin,
                             const TokenStream& printed, uint32_t& at) -> const char* {
  if (printed.size() > tree.tokens().size() - begin) {
    at = tree.tokens().size() - begin;
    return "more tokens than the input";
  }
  for (at = 0; at < printed.size(); ++at) {
    if (const char* d = token_difference(tree, verbatim, begin, printed, at)) {
      return d;
    }
  }
  return nullptr;
}

// Two printed streams, token for token, spacing included.
inline auto same_printed(const TokenStream& a, const TokenStream& b) -> bool {
  if (a.size() != b.size()) {
    return false;
  }
  for (uint32_t i = 0; i < a.size(); ++i) {
    const Token& x = a[i];
    const Token& y = b[i];
    bool same = x.kind == y.kind && x.span == y.span && x.ch == y.ch && x.spacing == y.spacing &&
                x.delim == y.delim && a.text_of(x) == b.text_of(y) &&
                (x.kind != TokenKind::Open || x.group_span == y.group_span);
    if (!same) {
      return false;
    }
  }
  return true;
}

}  // namespace vl::corpus
