// The Rust lexer: source text to the token stream a derive receives from the
// compiler, with a table of source locations for its spans.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tokens/token_stream.h"

namespace vl {

// A source range as rustc's JSON diagnostics give it: lines are 1-based,
// columns are 1-based and count characters (code points), and the end
// column is exclusive. A range on one character `x` at the start of line 3
// reads {3, 1, 3, 2}.
struct SpanLocation {
  uint32_t line_start = 0;
  uint32_t col_start = 0;
  uint32_t line_end = 0;
  uint32_t col_end = 0;
  friend auto operator==(const SpanLocation&, const SpanLocation&) -> bool = default;
};

// Lexed source: `spans[id]` locates the span with that id; id 0 is the call
// site, located at {0, 0, 0, 0}. Every token has its own span id; a group
// has three (opening delimiter, closing delimiter, whole group). The two
// tokens of a lifetime and all tokens of a doc comment's attribute share
// their source range, as the compiler's do.
struct LexedSource {
  TokenStream tokens;
  std::vector<SpanLocation> spans;

  auto location(Span s) const -> const SpanLocation& { return spans[s.id()]; }
};

// A lexical fault: message and the 1-based line and column of its start.
struct LexError {
  std::string message;
  uint32_t line = 0;
  uint32_t column = 0;
  friend auto operator==(const LexError&, const LexError&) -> bool = default;
};

// Either the lexed source or the first lexical fault.
struct LexResult {
  std::optional<LexedSource> source;
  std::optional<LexError> error;

  auto ok() const -> bool { return source.has_value(); }
};

// The Rust edition, which decides a few lexical rules: reserved prefixes
// (`foo"x"`, `foo#x`), C strings and raw lifetimes come with 2021, reserved
// `#"x"#` and `##` with 2024.
enum class Edition : uint8_t { E2015, E2018, E2021, E2024 };

// Lexes `text` as the compiler does for a procedural macro:
// a byte order mark and a shebang line are skipped, CRLF line ends read as
// LF, comments vanish, doc comments become `#[doc = "..."]` and
// `#![doc = "..."]`, punctuation comes one character per token, joined to
// an immediately following punctuation character, `-` is never part of a
// literal, and literal tokens keep their source text. Identifiers and
// lifetimes are put in NFC, as the compiler does. Never throws on bad input;
// nesting depth is limited only by memory.
auto lex(std::string_view text, Edition edition = Edition::E2021) -> LexResult;

// `s` as "line:col..line:col" from the span table, e.g. "3:1..3:6".
auto format_location(const SpanLocation& loc) -> std::string;

// The value of a doc comment body as the compiler writes it into the
// attribute's string literal: each character escaped as Rust's
// `char::escape_debug` does, without the quotes.
auto escape_doc_comment(std::string_view body) -> std::string;

}  // namespace vl
