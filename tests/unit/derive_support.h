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
#include "syntax/syntax.h"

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

inline auto parse_item(const TokenStream& tokens) -> DeriveInput {
  Parsed<DeriveInput> item = parse_all(tokens, parse_derive_input);
  EXPECT_TRUE(item.ok()) << (item.ok() ? "" : item.error().message);
  return item.ok() ? std::move(item).value() : DeriveInput{};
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
