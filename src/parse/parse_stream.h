// A parse stream over a range of a token stream, with token tests,
// lookahead and syn-style fault messages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "parse/error.h"
#include "tokens/token_stream.h"
#include "util/small_vector.h"

namespace vl {

// Token tests, each with the text a fault message shows for it.
struct Kw {
  std::string_view text;
};
struct Punct {
  std::string_view op;
};

struct TokenTest {
  enum class Kind : uint8_t { Keyword, Punct, Ident, Lifetime, Literal, Group };
  Kind kind = Kind::Ident;
  std::string_view text;
  Delim delim = Delim::Paren;

  constexpr TokenTest() = default;
  constexpr TokenTest(Kind k, std::string_view t = {}, Delim d = Delim::Paren)
      : kind(k), text(t), delim(d) {}
  constexpr TokenTest(Kw k) : kind(Kind::Keyword), text(k.text) {}  // NOLINT
  constexpr TokenTest(Punct p) : kind(Kind::Punct), text(p.op) {}   // NOLINT

  // "`struct`", "`::`", "identifier", "lifetime", "literal", "parentheses", ...
  auto display() const -> std::string;
};

// An identifier that is not a keyword in any edition.
inline constexpr TokenTest kIdent{TokenTest::Kind::Ident};
inline constexpr TokenTest kLifetime{TokenTest::Kind::Lifetime};
inline constexpr TokenTest kLiteral{TokenTest::Kind::Literal};
inline constexpr TokenTest kParen{TokenTest::Kind::Group, {}, Delim::Paren};
inline constexpr TokenTest kBracket{TokenTest::Kind::Group, {}, Delim::Bracket};
inline constexpr TokenTest kBrace{TokenTest::Kind::Group, {}, Delim::Brace};

// Equal texts. The parsers compare words of a few bytes, for which a loop
// is cheaper than a call to memcmp.
inline auto same_text(std::string_view a, std::string_view b) -> bool {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) {
      return false;
    }
  }
  return true;
}

// Keywords that no edition accepts as an identifier, and `_`.
auto is_keyword_any_edition(std::string_view text) -> bool;
// The strict and reserved keywords of the 2021 edition, and `_`.
auto is_keyword_2021(std::string_view text) -> bool;

class Lookahead;
class DepthGuard;

// The deepest nesting of types, bounds, paths and expressions the parsers
// follow; deeper input is a fault at the token where the limit is reached.
// The compiler runs the derive on a thread with 8 MiB of stack. At this
// limit the deepest shape takes at most 0.54 MiB with g++ at -Og, as the
// build script builds the core: 0.58 MiB at -O1 and 1.2 MiB at -O0
// (clang++ 0.49 MiB at -Og); bench/stack_depth.cpp measures every shape,
// through the type parser and through the whole derive.
inline constexpr uint32_t kMaxParseDepth = 1024;
// The fault at the limit, which names it.
inline constexpr std::string_view kTooDeep = "nesting too deep: more than 1024 levels";
static_assert(kMaxParseDepth == 1024, "kTooDeep names the limit");

class ParseStream {
 public:
  // The whole stream; faults at its end point at the call site.
  explicit ParseStream(const TokenStream& ts);
  ParseStream(const TokenStream& ts, uint32_t begin, uint32_t end, Span scope);

  auto stream() const -> const TokenStream& { return *ts_; }
  auto pos() const -> uint32_t { return pos_; }
  auto end() const -> uint32_t { return end_; }
  auto scope() const -> Span { return scope_; }
  // Nesting depth of the recursive parse at this stream; inner group
  // streams and forks start at their parent's depth.
  auto depth() const -> uint32_t { return depth_; }

  // A copy to parse ahead with; commit with advance_to.
  auto fork() const -> ParseStream { return *this; }
  void advance_to(const ParseStream& fork) { pos_ = fork.pos_; }
  // Moves the position to token `end`, which lies ahead (one past what was taken).
  void advance_past(uint32_t end) { pos_ = end; }

  // No tokens left, looking through the delimiters of none-delimited groups.
  auto is_empty() const -> bool { return index_ahead(0) == kNoIndex; }

  // Index of the n-th token tree ahead, looking through the delimiters of
  // none-delimited groups; kNoIndex past the end. A lifetime is one tree.
  auto index_ahead(size_t n = 0) const -> uint32_t;
  // The token at index_ahead(n), or nullptr.
  auto token_ahead(size_t n = 0) const -> const Token* {
    uint32_t i = index_ahead(n);
    return i == kNoIndex ? nullptr : &(*ts_)[i];
  }
  // The record at the raw position, without looking through groups.
  auto raw() const -> const Token* { return pos_ < end_ ? &(*ts_)[pos_] : nullptr; }

  auto peek(const TokenTest& test) const -> bool;
  // The same tests for keywords and punctuation, out of line: the parsers
  // ask these by the dozen per field, from as many places.
  auto peek(Kw kw) const -> bool;
  auto peek(Punct p) const -> bool { return p.op.size() == 1 ? peek_punct(p.op[0]) : peek_op(p); }
  // A lone punctuation character, and a joined run of two or three.
  auto peek_punct(char ch) const -> bool;
  auto peek_op(Punct p) const -> bool;
  auto peek2(const TokenTest& test) const -> bool { return peek_at(test, 1); }
  auto peek3(const TokenTest& test) const -> bool { return peek_at(test, 2); }
  auto peek_at(const TokenTest& test, size_t n) const -> bool;
  // Any identifier token, keywords and raw identifiers included.
  auto peek_any_ident(size_t n = 0) const -> bool;
  // The text of the identifier n trees ahead, or empty.
  auto ident_text_ahead(size_t n = 0) const -> std::string_view;
  // A none-delimited group at the raw position.
  auto peek_none_group() const -> bool {
    if (pos_ >= end_) {
      return false;
    }
    TokenKind kind = (*ts_)[pos_].kind;
    return (kind == TokenKind::Open || kind == TokenKind::Close) && none_group_after_closes();
  }

  auto lookahead() const -> Lookahead;

  // Span of the next token (a group's opening delimiter), or the scope
  // span at the end.
  auto span() const -> Span;

  // Consumers. Each returns the spans of what it took.
  auto expect(Kw kw) -> Parsed<Span>;
  auto eat(Kw kw) -> std::optional<Span>;
  auto expect_punct(char ch) -> Parsed<Span>;
  auto eat_punct(char ch) -> std::optional<Span>;
  // Consumers of one token (a lifetime: two) that give its span: a
  // non-keyword identifier; any identifier, keywords included (after a `.`,
  // in paths' keyword slots); a lifetime (the apostrophe's span); a literal.
  auto parse_ident() -> Parsed<Span>;
  auto parse_any_ident() -> Parsed<Span>;
  auto parse_lifetime() -> Parsed<Span>;
  auto parse_literal() -> Parsed<Span>;
  // A delimited group: the stream over its contents and its spans.
  auto parse_group(Delim delim) -> Parsed<Grouped<ParseStream>>;
  // A none-delimited group at the raw position.
  auto parse_none_group() -> Parsed<Grouped<ParseStream>>;

  // Takes the next token tree whatever it is; false at the end. A
  // none-delimited group is one tree; the closing delimiter of a group that
  // was entered by looking through it is passed over.
  auto skip_tree() -> bool;

  // "unexpected token" at the first remaining token, if any.
  auto expect_end() const -> Status;

  // Faults located at the next token, or at the scope span (with
  // "unexpected end of input, " prefixed) when nothing is left.
  VL_COLD auto error(std::string_view message) const -> Fault;
  VL_COLD auto expected(const TokenTest& test) const -> Fault;

 private:
  friend class DepthGuard;

  auto index_ahead_slow(size_t n) const -> uint32_t;
  auto eat_slow(Kw kw) -> std::optional<Span>;
  auto expect_punct_slow(char ch) -> Parsed<Span>;
  // The identifier record at the next position, or nullptr.
  auto ident_ahead() const -> const Token*;
  // Takes `t`, a record at the next position; its span.
  auto take(const Token* t) -> Span;
  // peek_none_group past the closing delimiters at the raw position.
  auto none_group_after_closes() const -> bool;
  // The record at the position unless it is the end or a delimiter of a
  // none-delimited group.
  auto plain_next() const -> const Token* {
    if (pos_ >= end_) {
      return nullptr;
    }
    const Token* t = &(*ts_)[pos_];
    if ((t->kind == TokenKind::Open || t->kind == TokenKind::Close) && t->delim == Delim::None) {
      return nullptr;
    }
    return t;
  }
  auto skip_none(uint32_t i) const -> uint32_t;
  auto skip_stray_close(uint32_t i) const -> uint32_t;
  auto tree_end(uint32_t i) const -> uint32_t;
  auto inner(uint32_t begin, uint32_t end, Span scope) const -> ParseStream;

  const TokenStream* ts_;
  uint32_t pos_;
  uint32_t end_;
  Span scope_;
  uint32_t depth_ = 0;
};

// One level of a recursive parse, held for the duration of the call:
//   DepthGuard guard(in);
//   if (!guard.ok()) return guard.error();
class DepthGuard {
 public:
  explicit DepthGuard(ParseStream& in) : in_(&in) { ++in_->depth_; }
  ~DepthGuard() { --in_->depth_; }
  DepthGuard(const DepthGuard&) = delete;
  auto operator=(const DepthGuard&) -> DepthGuard& = delete;

  auto ok() const -> bool { return in_->depth_ <= kMaxParseDepth; }
  // "nesting too deep" at the next token.
  VL_COLD auto error() const -> Fault;

 private:
  ParseStream* in_;
};

// Collects the tests that failed, to build "expected X", "expected X or Y"
// or "expected one of: X, Y, Z".
class Lookahead {
 public:
  explicit Lookahead(const ParseStream& in) : in_(&in) {}
  auto peek(const TokenTest& test) -> bool {
    if (in_->peek(test)) {
      return true;
    }
    expected(test);
    return false;
  }
  auto peek(Kw kw) -> bool {
    if (in_->peek(kw)) {
      return true;
    }
    expected(kw);
    return false;
  }
  auto peek(Punct p) -> bool {
    if (in_->peek(p)) {
      return true;
    }
    expected(p);
    return false;
  }
  // Records `test` as expected without testing it (a test that needs more
  // than one token and failed).
  void expected(const TokenTest& test) { tests_.push_back(test); }
  VL_COLD auto error() const -> Fault;
  // Forgets the tests, to ask again after tokens were taken.
  void reset() { tests_.clear(); }

 private:
  const ParseStream* in_;
  // The tests, not their display texts: those are built only for an error.
  // Lookaheads are made on every parse step and rarely fail more than a
  // few tests, so the first ones are kept without allocating.
  SmallVector<TokenTest, 12> tests_;
};

// Runs `parse` over the whole of `ts`; a leftover token is "unexpected token".
// The result is returned where the caller keeps it (no move of the value).
template <class F>
auto parse_all(const TokenStream& ts, F&& parse) -> decltype(parse(std::declval<ParseStream&>())) {
  ParseStream in(ts);
  auto result = parse(in);
  if (result.ok()) {
    Status end = in.expect_end();
    if (!end.ok()) [[unlikely]] {
      result.set_error(end.take_error());
    }
  }
  return result;
}

}  // namespace vl
