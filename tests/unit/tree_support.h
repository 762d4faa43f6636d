// Helpers for the flat tree's grammar tables: each input goes through the
// node graph (parse, then to_tokens) and through the flat tree (parse_tree,
// then print). The two must print the same tokens (kind, spacing,
// delimiter, character, text, span, group spans) or fail with the same
// message and spans; the flat tree's dump is what a table states.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "parse/parse_stream.h"
#include "support/lex.h"
#include "syntax/syntax.h"
#include "tree/dump.h"
#include "tree/grammar.h"
#include "tree/print.h"

namespace vl::test {

// Where two printed streams first differ, or empty. With `relaxed`, a
// joint punctuation of `a` may be alone in `b` (the grammar splits `>>`,
// `::` after `<`, ...), as when `a` is the lexed input.
inline auto token_difference(const TokenStream& a, const TokenStream& b, bool relaxed)
    -> std::string {
  uint32_t n = a.size() < b.size() ? a.size() : b.size();
  for (uint32_t i = 0; i < n; ++i) {
    const Token& x = a[i];
    const Token& y = b[i];
    const char* what = nullptr;
    if (x.kind != y.kind) {
      what = "kind";
    } else if (x.span != y.span) {
      what = "span";
    } else if (x.kind == TokenKind::Punct) {
      if (x.ch != y.ch) {
        what = "character";
      } else if (x.spacing != y.spacing && !(relaxed && y.spacing == Spacing::Alone)) {
        what = "spacing";
      }
    } else if (x.kind == TokenKind::Open || x.kind == TokenKind::Close) {
      if (x.delim != y.delim) {
        what = "delimiter";
      } else if (x.group_span != y.group_span) {
        what = "group span";
      }
    } else if (a.text_of(x) != b.text_of(y)) {
      what = "text";
    }
    if (what != nullptr) {
      return std::string(what) + " of token " + std::to_string(i);
    }
  }
  if (a.size() != b.size()) {
    return "length " + std::to_string(a.size()) + " vs " + std::to_string(b.size());
  }
  return {};
}

inline auto has_invisible_group(const TokenStream& ts) -> bool {
  for (uint32_t i = 0; i < ts.size(); ++i) {
    if (ts[i].kind == TokenKind::Open && ts[i].delim == Delim::None) {
      return true;
    }
  }
  return false;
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

// What the node graph makes of an input, as a table expects it.
enum class OldGraph : uint8_t {
  // The same as the flat tree.
  Same,
  // A fault, where the flat tree accepts the input (and prints it back).
  Rejects,
};

// The node graph's outcome: its printing, or its fault.
struct GraphOutcome {
  bool ok = false;
  TokenStream printed;
  SpannedError error;
};

// `old_parse(in, out)` parses with the node graph and prints into `out`;
// the whole input must be taken.
template <class OldParse>
auto run_graph(const TokenStream& tokens, OldParse&& old_parse) -> GraphOutcome {
  GraphOutcome o;
  ParseStream in(tokens);
  Status s = old_parse(in, o.printed);
  if (s.ok()) {
    s = in.expect_end();
  }
  o.ok = s.ok();
  if (!s.ok()) {
    o.error = s.error();
  }
  return o;
}

// `tokens` through both libraries; the flat tree's dump of every root, or
// "error: message start end". Disagreement between the two fails the test.
template <class OldParse, class NewParse>
auto tree_dump_tokens(const LexedSource& src, const TokenStream& tokens, std::string_view what,
                      OldParse&& old_parse, NewParse&& new_parse, OldGraph expect = OldGraph::Same)
    -> std::string {
  GraphOutcome old = run_graph(tokens, old_parse);
  Tree tree;
  Status s = parse_tree(tokens, tree, new_parse);
  if (expect == OldGraph::Rejects) {
    EXPECT_FALSE(old.ok) << what << ": the node graph accepts it";
    if (!s.ok()) {
      return fault_text(src, s.error());
    }
    TokenStream printed;
    print_range(tree, 0, tree.size(), printed);
    std::string diff = token_difference(tokens, printed, true);
    EXPECT_TRUE(diff.empty()) << what << ": does not print back: " << diff
                              << "\n  out: " << to_text(printed);
    return flag_dump(tree);
  }
  if (!s.ok()) {
    if (old.ok) {
      ADD_FAILURE() << what << ": only the node graph accepts it; flat tree: "
                    << fault_text(src, s.error());
    } else {
      EXPECT_EQ(fault_text(src, old.error), fault_text(src, s.error())) << what;
    }
    return fault_text(src, s.error());
  }
  if (!old.ok) {
    ADD_FAILURE() << what
                  << ": only the flat tree accepts it; node graph: " << fault_text(src, old.error);
    return flag_dump(tree);
  }
  TokenStream printed;
  print_range(tree, 0, tree.size(), printed);
  std::string diff = token_difference(old.printed, printed, false);
  EXPECT_TRUE(diff.empty()) << what << ": prints differently: " << diff
                            << "\n  node graph: " << to_text(old.printed)
                            << "\n  flat tree:  " << to_text(printed);
  // What both print is the input, up to joint punctuation the grammar
  // splits (and invisible delimiters the parser looks through).
  if (!has_invisible_group(tokens)) {
    std::string back = token_difference(tokens, printed, true);
    EXPECT_TRUE(back.empty()) << what << ": does not print back: " << back;
  }
  return flag_dump(tree);
}

template <class OldParse, class NewParse>
auto tree_dump(std::string_view text, OldParse&& old_parse, NewParse&& new_parse,
               OldGraph expect = OldGraph::Same) -> std::string {
  LexedSource src = lex_ok(text);
  return tree_dump_tokens(src, src.tokens, text, old_parse, new_parse, expect);
}

struct TreeCase {
  std::string_view text;
  std::string_view expected;
  OldGraph old = OldGraph::Same;
};

// The grammar's main entry points, both sides.
inline auto old_type(ParseStream& in, TokenStream& out) -> Status {
  VL_TRY(Type ty, parse_type(in));
  to_tokens(ty, out);
  return ok_status();
}
inline auto new_type(Parser& p) -> Status { return parse_type(p); }

inline auto old_item(ParseStream& in, TokenStream& out) -> Status {
  VL_TRY(DeriveInput item, parse_derive_input(in));
  to_tokens(item, out);
  return ok_status();
}
inline auto new_item(Parser& p) -> Status { return parse_derive_input(p); }

inline auto type_tree(std::string_view text, OldGraph expect = OldGraph::Same) -> std::string {
  return tree_dump(text, old_type, new_type, expect);
}
inline auto item_tree(std::string_view text, OldGraph expect = OldGraph::Same) -> std::string {
  return tree_dump(text, old_item, new_item, expect);
}

}  // namespace vl::test
