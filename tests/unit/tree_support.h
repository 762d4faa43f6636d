// Helpers for the flat tree's grammar tables: each input is parsed whole
// with parse_tree; a case states the dump (with flags and payloads), or the
// fault as "error: message start end". What parses must print back to its
// input tokens as print_check.h compares them: kind, character, delimiter,
// text, span, group span, and spacing as the printer defines it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "corpus/print_check.h"
#include "support/lex.h"
#include "tree/dump.h"
#include "tree/grammar.h"
#include "tree/print.h"

namespace vl::test {

// Every root of `tree` printed one after the other.
inline auto print_roots(const Tree& tree) -> TokenStream {
  TokenStream printed;
  print_range(tree, 0, tree.size(), printed);
  return printed;
}

// Why `printed`, the printing of every root of `tree`, is not the tree's
// input token for token, or empty.
inline auto print_back_difference(const Tree& tree, const TokenStream& printed) -> std::string {
  std::vector<bool> verbatim(tree.tokens().size(), false);
  for (NodeId root = 0; root < tree.size(); root = tree.end(root)) {
    std::vector<bool> under = corpus::verbatim_tokens(tree, root);
    for (size_t i = 0; i < verbatim.size(); ++i) {
      verbatim[i] = verbatim[i] || under[i];
    }
  }
  uint32_t at = 0;
  const char* what = corpus::print_difference(tree, verbatim, 0, printed, at);
  if (what == nullptr && printed.size() != tree.tokens().size()) {
    what = "fewer tokens than the input";
    at = printed.size();
  }
  if (what == nullptr) {
    return {};
  }
  return std::string(what) + " at token " + std::to_string(at) +
         "\n  in:  " + to_text(tree.tokens()) + "\n  out: " + to_text(printed);
}

inline auto print_back_difference(const Tree& tree) -> std::string {
  return print_back_difference(tree, print_roots(tree));
}

inline auto fault_text(const LexedSource& src, const SpannedError& e) -> std::string {
  return "error: " + e.message + " " + span_text(src, e.start) + " " + span_text(src, e.end);
}

// The dump, with each node's flags and payload after its kind where they
// say something: `(TypeReference[mut] ...)`, `(QSelf[as]=1 ...)`.
inline auto node_notes(const Tree& tree, NodeId n) -> std::string {
  static constexpr const char* kNames[16] = {
      "mut",   "leading_colon", "dyn",    "maybe", "turbofish", "as",  "paren", "trailing",
      "const", "inner",         "unsafe", "named", "semi",      "ref", "colon", "default"};
  const Node& node = tree.node(n);
  std::string notes;
  for (int bit = 0; bit < 16; ++bit) {
    if ((node.flags & (1U << bit)) == 0) {
      continue;
    }
    const char* name = kNames[bit];
    if (node.kind == NodeKind::TraitBound) {
      name = bit == 9 ? "tilde" : bit == 11 ? "async" : bit == 12 ? "negative" : name;
    }
    notes += notes.empty() ? "[" : ",";
    notes += name;
  }
  if (!notes.empty()) {
    notes += "]";
  }
  if (node.data != 0 && (node.kind == NodeKind::QSelf || node.kind == NodeKind::Visibility ||
                         node.kind == NodeKind::AttrArgs)) {
    notes += "=" + std::to_string(node.data);
  }
  return notes;
}

inline auto flag_dump(const Tree& tree) -> std::string {
  // The plain dump, node by node, with the notes inserted after each kind.
  std::string plain = dump(tree);
  std::string out;
  NodeId n = 0;
  for (size_t i = 0; i < plain.size(); ++i) {
    out += plain[i];
    if (plain[i] != '(' || n >= tree.size()) {
      continue;
    }
    std::string_view name = kind_name(tree.kind(n));
    if (plain.compare(i + 1, name.size(), name) != 0) {
      // A delimiter in a leaf's text.
      continue;
    }
    out += name;
    out += node_notes(tree, n);
    i += name.size();
    ++n;
  }
  return out;
}

// `tokens` parsed whole with `parse`: the flag dump of every root, or
// "error: message start end". A tree that does not print back to `tokens`
// fails the test; with `printed`, one that does not print exactly that
// (spacing included).
template <class Parse>
auto tree_dump_tokens(const LexedSource& src, const TokenStream& tokens, std::string_view what,
                      Parse&& parse, const TokenStream* printed = nullptr) -> std::string {
  Tree tree;
  Status s = parse_tree(tokens, tree, parse);
  if (!s.ok()) {
    return fault_text(src, s.take_error());
  }
  if (printed != nullptr) {
    TokenStream out = print_roots(tree);
    EXPECT_TRUE(corpus::same_printed(out, *printed))
        << what << ": prints otherwise\n  out:      " << to_text(out)
        << "\n  expected: " << to_text(*printed);
  } else {
    std::string diff = print_back_difference(tree);
    EXPECT_TRUE(diff.empty()) << what << ": does not print back: " << diff;
  }
  return flag_dump(tree);
}

template <class Parse>
auto tree_dump(std::string_view text, Parse&& parse) -> std::string {
  LexedSource src = lex_ok(text);
  return tree_dump_tokens(src, src.tokens, text, parse);
}

struct TreeCase {
  std::string_view text;
  std::string_view expected;
};

using TreeRun = std::string (*)(std::string_view);

inline void check_table(const TreeCase* cases, size_t n, TreeRun run) {
  for (size_t i = 0; i < n; ++i) {
    EXPECT_EQ(run(cases[i].text), cases[i].expected) << cases[i].text;
  }
}

// The grammar's main entry points.
inline auto type_grammar(Parser& p) -> Status { return parse_type(p); }
inline auto item_grammar(Parser& p) -> Status { return parse_derive_input(p); }

inline auto type_tree(std::string_view text) -> std::string {
  return tree_dump(text, type_grammar);
}
inline auto item_tree(std::string_view text) -> std::string {
  return tree_dump(text, item_grammar);
}

}  // namespace vl::test
