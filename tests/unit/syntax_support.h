// Helpers for the syntax tables: parse Rust text with one parse function,
// dump the tree, print it back, and read faults as message and span range.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "parse/parse_stream.h"
#include "support/lex.h"
#include "syntax/dump.h"
#include "syntax/syntax.h"

namespace vl::test {

// Tokens equal in kind, text, delimiter and span; a punctuation token may
// lose its joint spacing (the grammar splits `>>`, `&&`, `::` after `<`...).
inline auto same_tokens(const TokenStream& in, const TokenStream& out, std::string* why) -> bool {
  if (in.size() != out.size()) {
    *why = "token count " + std::to_string(in.size()) + " vs " + std::to_string(out.size()) +
           "\n  in:  " + to_text(in) + "\n  out: " + to_text(out);
    return false;
  }
  for (uint32_t i = 0; i < in.size(); ++i) {
    const Token& a = in[i];
    const Token& b = out[i];
    bool same = a.kind == b.kind && a.span == b.span;
    if (same && a.kind == TokenKind::Punct) {
      same = a.ch == b.ch && (a.spacing == b.spacing || b.spacing == Spacing::Alone);
    } else if (same && (a.kind == TokenKind::Open || a.kind == TokenKind::Close)) {
      same = a.delim == b.delim && a.group_span == b.group_span;
    } else if (same) {
      same = in.text_of(a) == out.text_of(b);
    }
    if (!same) {
      *why = "token " + std::to_string(i) + " differs\n  in:  " + to_text(in) +
             "\n  out: " + to_text(out);
      return false;
    }
  }
  return true;
}

// `text` parsed whole with `parse`; the tree's dump, or "error: message
// start..end" for a fault. A tree that does not print back to the input
// tokens fails the test.
template <class F>
auto parse_dump(std::string_view text, F&& parse) -> std::string {
  LexedSource src = lex_ok(text);
  auto result = parse_all(src.tokens, parse);
  if (!result.ok()) {
    const SpannedError& e = result.error();
    return "error: " + e.message + " " + span_text(src, e.start) + " " + span_text(src, e.end);
  }
  TokenStream printed;
  to_tokens(result.value(), printed);
  std::string why;
  EXPECT_TRUE(same_tokens(src.tokens, printed, &why)) << text << "\n" << why;
  auto copy = result.value();
  EXPECT_TRUE(copy == result.value()) << text;
  return dump(result.value());
}

struct Case {
  std::string_view text;
  std::string_view expected;
};

inline auto type_of(std::string_view text) -> std::string {
  return parse_dump(text, [](ParseStream& in) { return parse_type(in); });
}

inline auto item_of(std::string_view text) -> std::string {
  return parse_dump(text, [](ParseStream& in) { return parse_derive_input(in); });
}

}  // namespace vl::test
