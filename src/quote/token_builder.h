// Builds new token streams with quote's span rules: fixed tokens carry the
// builder's span (the call site by default), appended syntax keeps its own.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "tokens/ident.h"
#include "tokens/token_stream.h"
#include "tree/tree.h"

namespace vl {

// Fixed Rust text as the builder writes it: identifiers, lifetimes,
// literals and punctuation, with `::`, `->`, `=>` and `>>` as joined runs
// and every other punctuation character alone. One grammar serves both
// forms: `rust<"...">()` tokenises at compile time, `rust(text)` at run time.
namespace fixed_rust {

constexpr auto is_ident_start(char c) -> bool {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
constexpr auto is_ident_continue(char c) -> bool {
  return is_ident_start(c) || (c >= '0' && c <= '9');
}
constexpr auto joins(char a, char b) -> bool {
  return (a == ':' && b == ':') || (a == '-' && b == '>') || (a == '=' && b == '>') ||
         (a == '>' && b == '>');
}

// Calls `sink.ident(word)`, `literal(word)`, `lifetime(name)`,
// `punct(ch, spacing)`, `open(delim)` or `close()` for each token of `text`
// in turn. False, after the tokens before it, for an apostrophe without a
// name.
template <class Sink>
constexpr auto lex(std::string_view text, Sink& sink) -> bool {
  size_t i = 0;
  auto word_end = [&](size_t from) {
    while (from < text.size() && is_ident_continue(text[from])) {
      ++from;
    }
    return from;
  };
  while (i < text.size()) {
    char c = text[i];
    if (c == ' ' || c == '\n' || c == '\t') {
      ++i;
    } else if (is_ident_start(c)) {
      size_t j = word_end(i + 1);
      sink.ident(text.substr(i, j - i));
      i = j;
    } else if (c >= '0' && c <= '9') {
      size_t j = word_end(i + 1);
      sink.literal(text.substr(i, j - i));
      i = j;
    } else if (c == '\'') {
      size_t j = word_end(i + 1);
      if (j == i + 1) {
        return false;
      }
      sink.lifetime(text.substr(i + 1, j - i - 1));
      i = j;
    } else if (c == '(' || c == '[' || c == '{') {
      sink.open(c == '(' ? Delim::Paren : c == '[' ? Delim::Bracket : Delim::Brace);
      ++i;
    } else if (c == ')' || c == ']' || c == '}') {
      sink.close();
      ++i;
    } else {
      bool joint = i + 1 < text.size() && joins(c, text[i + 1]);
      sink.punct(c, joint ? Spacing::Joint : Spacing::Alone);
      ++i;
    }
  }
  return true;
}

// A string literal as a template argument.
template <size_t N>
struct Text {
  char chars[N] = {};
  // NOLINTNEXTLINE(google-explicit-constructor): written as `rust<"...">()`
  consteval Text(const char (&s)[N]) {
    for (size_t i = 0; i < N; ++i) {
      chars[i] = s[i];
    }
  }
  constexpr auto view() const -> std::string_view { return {chars, N - 1}; }
};

// The records of a fixed text and the texts of its words.
template <size_t Records, size_t Chars>
struct Compiled {
  std::array<FixedRecord, Records> records{};
  std::array<char, Chars> text{};
};

struct Counter {
  size_t records = 0;
  size_t chars = 0;
  size_t longest = 0;
  constexpr void ident(std::string_view w) { word(w); }
  constexpr void literal(std::string_view w) { word(w); }
  constexpr void lifetime(std::string_view name) {
    ++records;
    word(name);
  }
  constexpr void punct(char, Spacing) { ++records; }
  constexpr void open(Delim) { ++records; }
  constexpr void close() { ++records; }
  constexpr void word(std::string_view w) {
    ++records;
    chars += w.size();
    longest = w.size() > longest ? w.size() : longest;
  }
};

// Writes the records into arrays that Counter sized; one type for every
// fixed text, so that compiling another text instantiates no more code.
struct Filler {
  FixedRecord* records;
  char* text;
  constexpr void ident(std::string_view w) { word(TokenKind::Ident, w); }
  constexpr void literal(std::string_view w) { word(TokenKind::Literal, w); }
  constexpr void lifetime(std::string_view name) {
    punct('\'', Spacing::Joint);
    word(TokenKind::Ident, name);
  }
  constexpr void punct(char c, Spacing spacing) {
    *records++ = FixedRecord{TokenKind::Punct, spacing, Delim::Paren, static_cast<uint8_t>(c)};
  }
  constexpr void open(Delim delim) {
    *records++ = FixedRecord{TokenKind::Open, Spacing::Alone, delim, 0};
  }
  constexpr void close() {
    *records++ = FixedRecord{TokenKind::Close, Spacing::Alone, Delim::Paren, 0};
  }
  constexpr void word(TokenKind kind, std::string_view w) {
    *records++ = FixedRecord{kind, Spacing::Alone, Delim::Paren, static_cast<uint8_t>(w.size())};
    for (char c : w) {
      *text++ = c;
    }
  }
};

template <Text S>
consteval auto compile() {
  constexpr Counter counts = [] {
    Counter c;
    if (!lex(S.view(), c)) {
      throw "fixed Rust text: an apostrophe without a name";
    }
    if (c.longest > UINT8_MAX) {
      throw "fixed Rust text: a word too long";
    }
    return c;
  }();
  Compiled<counts.records, counts.chars> out;
  Filler fill{out.records.data(), out.text.data()};
  lex(S.view(), fill);
  return out;
}

template <Text S>
inline constexpr auto kCompiled = compile<S>();

}  // namespace fixed_rust

class TokenBuilder {
 public:
  explicit TokenBuilder(TokenStream& out, Span span = Span::call_site())
      : out_(&out), span_(span) {}

  // A builder on the same stream whose fixed tokens carry `span`.
  auto at(Span span) const -> TokenBuilder { return TokenBuilder(*out_, span); }
  auto span() const -> Span { return span_; }
  auto out() const -> TokenStream& { return *out_; }

  // Fixed Rust text (see fixed_rust), tokenised at compile time. Delimiters
  // may open in one call and close in a later one.
  template <fixed_rust::Text S>
  auto rust() -> TokenBuilder& {
    // One call, with the records as data: the text's tokens cost no code of
    // their own at the call site. A lone punctuation character, the most
    // frequent text, takes the shortest path.
    constexpr const auto& kCompiled = fixed_rust::kCompiled<S>;
    if constexpr (kCompiled.records.size() == 1 && kCompiled.records[0].kind == TokenKind::Punct) {
      punct_alone(static_cast<char>(kCompiled.records[0].value));
    } else {
      out_->append_fixed(kCompiled.records,
                         std::string_view(kCompiled.text.data(), kCompiled.text.size()), span_);
    }
    return *this;
  }
  // The same, tokenised at run time. The text is written by this project,
  // never by a user.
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
  // Out of line: names are the syntax appended most.
  auto append(const Ident& id) -> TokenBuilder&;
  // Node `n` of `tree`, printed with its own spans.
  auto append(const Tree& tree, NodeId n) -> TokenBuilder&;
  auto append(const TokenStream& ts) -> TokenBuilder& {
    out_->append(ts);
    return *this;
  }

  // `fill(builder, element)` for each element, `Sep` between elements.
  template <fixed_rust::Text Sep, class Range, class F>
  auto separated(const Range& range, F&& fill) -> TokenBuilder& {
    bool first = true;
    for (const auto& e : range) {
      if (!first) {
        rust<Sep>();
      }
      first = false;
      fill(*this, e);
    }
    return *this;
  }

 private:
  // One punctuation character, alone, on the builder's span.
  void punct_alone(char ch);

  TokenStream* out_;
  Span span_;
};

// An identifier with this text and span.
inline auto make_ident(std::string_view text, Span span) -> Ident {
  return Ident{std::string(text), span};
}

}  // namespace vl
