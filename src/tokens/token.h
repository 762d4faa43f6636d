// The token record: one flat entry per identifier, punctuation, literal,
// group opening or group closing.
#pragma once

#include <cstdint>
#include <limits>

#include "tokens/span.h"

namespace vl {

enum class TokenKind : uint8_t {
  Ident = 0,
  Punct = 1,
  Literal = 2,
  Open = 3,
  Close = 4,
  // Output only: a new string literal whose text is the unescaped value.
  StrValue = 5,
};

enum class Delim : uint8_t { Paren = 0, Bracket = 1, Brace = 2, None = 3 };
enum class Spacing : uint8_t { Alone = 0, Joint = 1 };

inline constexpr uint32_t kNoIndex = std::numeric_limits<uint32_t>::max();

// Layout-compatible with VlToken in include/vl/abi.h.
struct Token {
  TokenKind kind = TokenKind::Punct;
  Spacing spacing = Spacing::Alone;  // Punct
  Delim delim = Delim::Paren;        // Open, Close
  uint8_t reserved = 0;
  uint32_t ch = 0;  // Punct: the character
  // Ident/Punct/Literal: the token's span. Open: the opening delimiter.
  // Close: the closing delimiter.
  Span span;
  // Open and Close: the span of the whole group.
  Span group_span;
  // Ident/Literal/StrValue: text in the owning stream's text arena.
  uint32_t text_begin = 0;
  uint32_t text_len = 0;
  // Output: index of the input token this one copies verbatim, or kNoIndex.
  uint32_t source = kNoIndex;
  // Open: index of the matching Close; Close: index of the matching Open.
  uint32_t match = kNoIndex;
};

static_assert(sizeof(Token) == 32);

}  // namespace vl
