// Token texts as words: compares printed and lexed tokens whatever their
// spacing.
#pragma once

#include <string>
#include <string_view>

#include "tokens/token_stream.h"

namespace vl::test {

// Token texts separated by single spaces, a lifetime as one word; the
// delimiters of none-delimited groups are left out.
inline auto words(const TokenStream& ts) -> std::string {
  static constexpr std::string_view kOpen[] = {"(", "[", "{", ""};
  static constexpr std::string_view kClose[] = {")", "]", "}", ""};
  std::string out;
  for (uint32_t i = 0; i < ts.size(); ++i) {
    const Token& t = ts[i];
    std::string word;
    switch (t.kind) {
      case TokenKind::Punct:
        word = static_cast<char>(t.ch);
        if (t.ch == '\'' && i + 1 < ts.size() && ts[i + 1].kind == TokenKind::Ident) {
          word += ts.text_of(++i);
        }
        break;
      case TokenKind::Open:
        word = kOpen[static_cast<int>(t.delim)];
        break;
      case TokenKind::Close:
        word = kClose[static_cast<int>(t.delim)];
        break;
      default:
        word = ts.text_of(t);
        break;
    }
    if (word.empty()) {
      continue;
    }
    if (!out.empty()) {
      out += ' ';
    }
    out += word;
  }
  return out;
}

}  // namespace vl::test
