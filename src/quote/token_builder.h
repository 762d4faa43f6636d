// Builds new token streams with quote's span rules: fixed tokens carry the
// builder's span (the call site by default), appended syntax keeps its own.
#pragma once

#include <string_view>
#include <utility>

#include "syntax/ident.h"
#include "tokens/token_stream.h"

namespace vl {

class TokenBuilder {
 public:
  explicit TokenBuilder(TokenStream& out, Span span = Span::call_site())
      : out_(&out), span_(span) {}

  // A builder on the same stream whose fixed tokens carry `span`.
  auto at(Span span) const -> TokenBuilder { return TokenBuilder(*out_, span); }
  auto span() const -> Span { return span_; }
  auto out() const -> TokenStream& { return *out_; }

  // Fixed Rust text: identifiers, lifetimes, literals and punctuation, with
  // `::`, `->`, `=>` and `>>` as joined runs and every other punctuation
  // character alone. Delimiters may open in one call and close in a later
  // one. The text is written by this project, never by a user.
  auto rust(std::string_view text) -> TokenBuilder&;

  auto ident(std::string_view text) -> TokenBuilder&;
  // A joined run of punctuation, the last character alone.
  auto punct(std::string_view op) -> TokenBuilder&;
  // A lifetime from its text with apostrophe, e.g. "'vl".
  auto lifetime(std::string_view text) -> TokenBuilder&;
  // A new string literal with this value.
  auto string(std::string_view value) -> TokenBuilder&;

  template <class F>
  auto group(Delim delim, F&& fill) -> TokenBuilder& {
    out_->open(delim, GroupSpans::at(span_));
    fill(*this);
    out_->close(span_);
    return *this;
  }

  // Syntax and streams keep their own spans.
  template <class Node>
  auto append(const Node& node) -> TokenBuilder& {
    to_tokens(node, *out_);
    return *this;
  }
  auto append(const TokenStream& ts) -> TokenBuilder& {
    out_->append(ts);
    return *this;
  }

  // `fill(builder, element)` for each element, `sep` between elements.
  template <class Range, class F>
  auto separated(const Range& range, std::string_view sep, F&& fill) -> TokenBuilder& {
    bool first = true;
    for (const auto& e : range) {
      if (!first) {
        rust(sep);
      }
      first = false;
      fill(*this, e);
    }
    return *this;
  }

 private:
  TokenStream* out_;
  Span span_;
};

// An identifier with this text and span.
inline auto make_ident(std::string_view text, Span span) -> Ident {
  return Ident{std::string(text), span};
}

}  // namespace vl
