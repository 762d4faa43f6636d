// Identifiers and lifetimes: text with spans.
#pragma once

#include <string>
#include <string_view>

#include "tokens/token_stream.h"

namespace vl {

// An identifier as written, `r#` prefix kept for raw identifiers.
struct Ident {
  std::string text;
  Span span;

  auto is_raw() const -> bool { return text.size() > 2 && text[0] == 'r' && text[1] == '#'; }
  // The name without a raw prefix.
  auto unraw() const -> std::string_view {
    return is_raw() ? std::string_view(text).substr(2) : std::string_view(text);
  }
  friend auto operator==(const Ident&, const Ident&) -> bool = default;
};

// `'name`: an apostrophe joined to an identifier.
struct Lifetime {
  Span apostrophe;
  Ident ident;
  friend auto operator==(const Lifetime&, const Lifetime&) -> bool = default;
};

inline void to_tokens(const Ident& id, TokenStream& out) { out.ident(id.text, id.span); }
inline void to_tokens(const Lifetime& lt, TokenStream& out) {
  out.lifetime(lt.ident.text, lt.apostrophe, lt.ident.span);
}

}  // namespace vl
