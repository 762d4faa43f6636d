// Test helpers: Rust text in, tokens and span locations out.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "lex/lexer.h"

namespace vl::test {

// Lexes `text`; a lexical fault fails the current test and yields an empty
// source.
inline auto lex_ok(std::string_view text, Edition edition = Edition::E2021) -> LexedSource {
  LexResult r = lex(text, edition);
  if (!r.ok()) {
    ADD_FAILURE() << "lexical fault at " << r.error->line << ":" << r.error->column << ": "
                  << r.error->message << "\n  in: " << text;
    LexedSource empty;
    empty.spans.emplace_back();
    return empty;
  }
  return std::move(*r.source);
}

// The source range of `span` as "line:col..line:col" (1-based, end column
// exclusive), "call_site" for the call site, "?" for an unknown id.
inline auto span_text(const LexedSource& src, Span span) -> std::string {
  if (span.id() == 0) {
    return "call_site";
  }
  if (span.id() >= src.spans.size()) {
    return "?";
  }
  return format_location(src.spans[span.id()]);
}

}  // namespace vl::test

namespace vl {

inline void PrintTo(const LexError& e, std::ostream* os) {
  *os << e.line << ":" << e.column << ": " << e.message;
}

}  // namespace vl
