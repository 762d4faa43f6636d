// Helpers for the derive tests: lex and parse source text, run the derive,
// read compile errors and find input spans.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "lib/entry.h"
#include "parse/parse_stream.h"
#include "quote/token_builder.h"
#include "support/lex.h"
#include "tree/grammar.h"
#include "tree/print.h"
#include "tree/views.h"

namespace vl::test {

// Rust text written with the generated code's spacing: `::`, `->`, `=>`
// and `>>` joined, every other punctuation alone, lifetimes attached, raw
// identifiers whole. `> >` stays two lone tokens.
inline auto expected_text(std::string_view rust) -> std::string {
  TokenStream ts;
  TokenBuilder(ts).rust(rust);
  std::string text = to_text(ts);
  for (size_t at = text.find("r # "); at != std::string::npos; at = text.find("r # ", at + 1)) {
    if (at == 0 || text[at - 1] == ' ') {
      text.replace(at, 4, "r#");
    }
  }
  return text;
}

inline auto lex_tokens(std::string_view text) -> TokenStream { return lex_ok(text).tokens; }

// Tokens and the tree parsed from them with `parse` (the whole of them), kept
// together where they were made, as the tree points at its tokens. The
// parsed node is the tree's first.
class TreeOf {
 public:
  using ParseFn = Status (*)(Parser&);

  TreeOf(TokenStream tokens, ParseFn parse) : tokens_(std::move(tokens)) {
    Status s = parse_tree(tokens_, tree_, parse);
    EXPECT_TRUE(s.ok()) << to_text(tokens_) << ": " << (s.ok() ? "" : s.error().message);
    ok_ = s.succeeded();
  }
  TreeOf(std::string_view text, ParseFn parse) : TreeOf(lex_ok(text).tokens, parse) {}
  TreeOf(const TreeOf&) = delete;
  auto operator=(const TreeOf&) -> TreeOf& = delete;

  auto ok() const -> bool { return ok_; }
  auto tokens() const -> const TokenStream& { return tokens_; }
  auto tree() const -> const Tree& { return tree_; }
  auto root() const -> NodeId { return 0; }

 private:
  TokenStream tokens_;
  Tree tree_;
  bool ok_ = false;
};

// An item, and a type.
class ItemTree : public TreeOf {
 public:
  explicit ItemTree(TokenStream tokens) : TreeOf(std::move(tokens), parse_derive_input) {}
  explicit ItemTree(std::string_view text) : TreeOf(text, parse_derive_input) {}
  auto item() const -> DeriveInputRef { return {{&tree(), root()}}; }
};

class TypeTree : public TreeOf {
 public:
  explicit TypeTree(std::string_view text) : TreeOf(text, parse_type) {}
  explicit TypeTree(TokenStream tokens) : TreeOf(std::move(tokens), parse_type) {}
};

// The tokens node `n` prints.
inline auto printed(const Tree& tree, NodeId n) -> TokenStream {
  TokenStream out;
  print(tree, n, out);
  return out;
}

// The span of the `n`-th token (from 0) of `tokens` whose text is `text`;
// a lifetime's text is its identifier's, a group's is its delimiter.
inline auto span_of(const TokenStream& tokens, std::string_view text, int n = 0) -> Span {
  for (uint32_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    std::string own;
    if (t.kind == TokenKind::Punct) {
      own = std::string(1, static_cast<char>(t.ch));
    } else if (t.kind == TokenKind::Open) {
      own = std::string(1, "([{ "[static_cast<int>(t.delim)]);
    } else if (t.kind == TokenKind::Close) {
      own = std::string(1, ")]} "[static_cast<int>(t.delim)]);
    } else {
      own = std::string(tokens.text_of(t));
    }
    if (own == text && n-- == 0) {
      return t.span;
    }
  }
  ADD_FAILURE() << "no token " << text;
  return Span::call_site();
}

// A compile error read back from the derive's output.
struct ErrorOut {
  std::string message;
  Span start;
  Span end;
};

// The error in `out`, which must be compile-error tokens and nothing else.
inline auto read_error(const TokenStream& out) -> ErrorOut {
  EXPECT_EQ(out.size(), 10u) << to_text(out);
  if (out.size() != 10u) {
    return {};
  }
  EXPECT_EQ(to_text(out).substr(0, 26), ":: core :: compile_error !");
  EXPECT_EQ(out[8].kind, TokenKind::StrValue);
  return {std::string(out.text_of(8)), out[0].span, out[7].span};
}

}  // namespace vl::test
