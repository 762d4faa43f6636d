/*
 * Turns Rust source text into a token stream with a table of source locations, or into one error
 * with a line and column. The entry point normalizes and validates the text, then a single forward
 * pass cuts it into raw tokens that are byte ranges. A second pass gives each range its line and
 * column and emits the final tokens, expanding doc comments into attributes. Validation has to
 * come first because the decoder reads whole UTF-8 sequences without bounds checks. Most faults
 * stop the pass at once, but mismatched delimiters and emoji identifiers are held back until the
 * whole text has been read.
 */
#include "lex/lexer.h"

#include "lex/nfc.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

// Internals live in their own namespace so that a unity build of the core
// sees no clash with other files' helpers.
namespace vl::lexing {
namespace {

// Both ends are inclusive. A table of these must be sorted by `lo` and free of overlaps, or the
// binary search in in_table picks the wrong range.
struct CodeRange {
  uint32_t lo;
  uint32_t hi;
};

#include "lex/unicode_tables.inc"

template <size_t N>
auto in_table(const CodeRange (&table)[N], uint32_t c) -> bool {
  // Finds the first range starting after `c`, so the range before it is the only one that can hold
  // `c`. With ranges 10-20 and 30-40 and c = 25, the search gives the second range, and 25 <= 20
  // fails for the first.
  auto it = std::upper_bound(std::begin(table), std::end(table), c,
                             [](uint32_t v, const CodeRange& r) { return v < r.lo; });
  // The comparison with begin covers a `c` below the first range, where there is no previous
  // element to look at.
  return it != std::begin(table) && c <= std::prev(it)->hi;
}

// A NUL character in the text decodes to the same value, so code that must tell the two apart asks
// at_end() instead.
constexpr uint32_t kEof = 0;

auto is_ascii_alpha(uint32_t c) -> bool { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
auto is_digit(uint32_t c) -> bool { return c >= '0' && c <= '9'; }
auto is_hex_digit(uint32_t c) -> bool {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Expects a character that is_hex_digit accepts; anything else gives a meaningless number. Setting
// bit 0x20 folds upper case to lower: 'B' is 0x42, becomes 0x62, and 0x62 - 0x61 + 10 = 11.
auto hex_value(uint32_t c) -> uint32_t {
  if (is_digit(c)) {
    return c - '0';
  }
  return (c | 0x20U) - 'a' + 10;
}

auto is_id_start(uint32_t c) -> bool {
  // ASCII is settled without a table search, which also lets `_` start an identifier.
  if (c < 0x80) {
    return is_ascii_alpha(c) || c == '_';
  }
  return in_table(kXidStart, c);
}

auto is_id_continue(uint32_t c) -> bool {
  if (c < 0x80) {
    return is_ascii_alpha(c) || is_digit(c) || c == '_';
  }
  return in_table(kXidContinue, c);
}

// The compiler reads a token with one of these in or after an identifier,
// or starting with one, as an identifier, and refuses it.
auto is_emoji(uint32_t c) -> bool { return c >= 0x80 && in_table(kEmoji, c); }

// Pattern_White_Space.
auto is_whitespace(uint32_t c) -> bool {
  switch (c) {
    case '\t':
    case '\n':
    case 0x0B:
    case 0x0C:
    case '\r':
    case ' ':
    case 0x85:
    case 0x200E:
    case 0x200F:
    case 0x2028:
    case 0x2029:
      return true;
    default:
      return false;
  }
}

auto is_punct_char(uint32_t c) -> bool {
  switch (c) {
    case ';':
    case ',':
    case '.':
    case '@':
    case '#':
    case '~':
    case '?':
    case ':':
    case '$':
    case '=':
    case '!':
    case '<':
    case '>':
    case '-':
    case '&':
    case '|':
    case '+':
    case '*':
    case '/':
    case '^':
    case '%':
      return true;
    default:
      return false;
  }
}

auto hex(uint32_t c) -> std::string {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  // Digits come out lowest first and are inserted at the front. The body runs before the test, so
  // 0 yields "0" rather than an empty string.
  do {
    out.insert(out.begin(), kDigits[c & 0xF]);
    c >>= 4;
  } while (c != 0);
  return out;
}

// Rust's `char::escape_default`, used in messages.
auto escape_default(uint32_t c) -> std::string {
  switch (c) {
    case '\t':
      return "\\t";
    case '\r':
      return "\\r";
    case '\n':
      return "\\n";
    case '\\':
      return "\\\\";
    case '\'':
      return "\\'";
    case '"':
      return "\\\"";
    default:
      break;
  }
  if (c >= 0x20 && c < 0x7F) {
    return std::string(1, static_cast<char>(c));
  }
  return "\\u{" + hex(c) + "}";
}

// Decodes the UTF-8 sequence at `s[i]`; the text was validated up front.
auto decode(std::string_view s, size_t i, size_t* len) -> uint32_t {
  auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    *len = 1;
    return b;
  }
  // The lead byte alone gives the length, which holds only for well-formed text; a stray
  // continuation byte would be taken as the start of a pair.
  size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
  // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three and
  // 0x07 for four. For C3 A9 this leaves 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
  uint32_t c = b & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  }
  *len = n;
  return c;
}

// Offset of the first byte that is not part of well-formed UTF-8, or npos.
auto invalid_utf8_at(std::string_view s) -> size_t {
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    size_t n = 0;
    // The smallest value that needs `n` bytes; a smaller decoded value means an overlong encoding.
    uint32_t min = 0;
    // C0 and C1 are left out because they could only encode values below 0x80, which have a
    // one-byte form.
    if (b >= 0xC2 && b <= 0xDF) {
      n = 2, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      n = 3, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      n = 4, min = 0x10000;
    } else {
      return i;
    }
    // The sequence is cut off by the end of the text. Testing this first keeps the loop below
    // within bounds.
    if (i + n > s.size()) {
      return i;
    }
    uint32_t c = b & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
      auto cb = static_cast<unsigned char>(s[i + k]);
      if ((cb & 0xC0) != 0x80) {
        return i;
      }
      c = (c << 6) | (cb & 0x3F);
    }
    // Rejects overlong forms, values past the Unicode range and surrogates. E0 80 80 passes the
    // byte checks but decodes to 0, which is below 0x800.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      return i;
    }
    i += n;
  }
  return std::string_view::npos;
}

// One Doc token later expands into a whole attribute; Open and Close are kept apart here and
// paired by index.
enum class RawKind : uint8_t { Ident, Lifetime, Punct, Literal, Open, Close, Doc };

// A token before spans are assigned: a byte range of the text.
struct RawToken {
  RawKind kind;
  bool space_before = false;  // whitespace or a comment precedes it
  bool inner = false;         // Doc: `//!` or `/*!`
  Delim delim = Delim::Paren;
  uint32_t begin = 0;
  uint32_t end = 0;
  // Doc: the comment body. Open: index of the matching Close.
  uint32_t aux_begin = 0;
  // Set for Doc tokens only; an Open token uses aux_begin alone.
  uint32_t aux_end = 0;
};

// How a quoted literal's body is checked.
enum class Quote : uint8_t { Char, Byte, Str, ByteStr, CStr, RawStr, RawByteStr, RawCStr };

// Raw byte strings are left out because this is asked about escapes, which they don't have;
// check_quoted adds them itself for its ASCII test.
auto is_byte_mode(Quote q) -> bool { return q == Quote::Byte || q == Quote::ByteStr; }

// The offset counts bytes in the text given to the Lexer, after normalization; error_at turns it
// into a line and column.
struct Fault {
  std::string message;
  size_t offset;
};

// check_escape's value for a line continuation, which stands for nothing.
constexpr uint32_t kNoChar = 0xFFFFFFFF;

// Good for one run() over one text. Handlers are entered with `start` at the token's first byte
// and `pos_` already past its first character; they either push tokens and return true or set
// `fault` and return false.
class Lexer {
 public:
  // Only a view is kept, so the text must outlive the lexer, and it must already be valid UTF-8.
  Lexer(std::string_view src, Edition edition) : s_(src), edition_(edition) {}

  // Fills `tokens`; returns false with `fault` set on a lexical fault.
  auto run() -> bool;

  // In source order and without overlaps, which Locator depends on later. Indices into this vector
  // link Open tokens to their Close, so elements must not be removed or reordered.
  std::vector<RawToken> tokens;
  Fault fault;

 private:
  auto at_end() const -> bool { return pos_ >= s_.size(); }
  // The character `n` characters after the current position, kEof past the end.
  auto peek(size_t n = 0) const -> uint32_t {
    size_t i = pos_;
    size_t len = 0;
    uint32_t c = kEof;
    for (size_t k = 0; k <= n; ++k) {
      if (i >= s_.size()) {
        return kEof;
      }
      c = decode(s_, i, &len);
      i += len;
    }
    return c;
  }
  auto bump() -> uint32_t {
    // At the end nothing moves, so a surplus bump() leaves `pos_` at the end of the text.
    if (at_end()) {
      return kEof;
    }
    size_t len = 0;
    uint32_t c = decode(s_, pos_, &len);
    pos_ += len;
    return c;
  }
  template <class Pred>
  void eat_while(Pred pred) {
    while (!at_end() && pred(peek())) {
      bump();
    }
  }
  // Returns false so that a handler can report and leave in one statement.
  auto fail(std::string message, size_t offset) -> bool {
    fault = Fault{std::move(message), offset};
    return false;
  }

  void skip_shebang();
  auto line_comment(size_t start) -> bool;
  auto block_comment(size_t start) -> bool;
  auto check_doc_body(size_t begin, size_t end) -> bool;
  auto ident_or_prefix(size_t start) -> bool;
  auto invalid_ident(size_t start) -> bool;
  auto reserved_guarded_string(size_t start) -> bool;
  auto raw_ident(size_t start) -> bool;
  auto lifetime_or_char(size_t start) -> bool;
  auto number(size_t start, uint32_t first) -> bool;
  auto single_quoted(size_t start, Quote q) -> bool;
  auto double_quoted(size_t start, Quote q) -> bool;
  auto raw_string(size_t start, Quote q) -> bool;
  // A suffix belongs to the literal's own token, so `1u8` is one token and not a number followed
  // by an identifier.
  void eat_suffix() {
    if (is_id_start(peek())) {
      bump();
      eat_while(is_id_continue);
    }
  }
  auto check_quoted(size_t begin, size_t end, Quote q) -> bool;
  // The suffix after a quoted literal whose body is [body, body_end), then
  // the body's check; pushes the literal.
  auto finish_quoted(size_t start, size_t body, size_t body_end, Quote q) -> bool {
    // The suffix is taken before the body is checked, but the checked range excludes it, so it
    // never counts as literal content.
    eat_suffix();
    if (!check_quoted(body, body_end, q)) {
      return false;
    }
    push(RawKind::Literal, start, pos_);
    return true;
  }
  auto check_escape(size_t* i, size_t end, Quote q, uint32_t* value) -> bool;
  auto delimiter(size_t start, uint32_t c) -> bool;
  void push(RawKind kind, size_t begin, size_t end) {
    RawToken t;
    t.kind = kind;
    // The flag describes the gap before this token, so it is stored here and then cleared for the
    // next one.
    t.space_before = space_;
    t.begin = static_cast<uint32_t>(begin);
    t.end = static_cast<uint32_t>(end);
    tokens.push_back(t);
    space_ = false;
  }

  // Relies on the Edition enumerators being declared in chronological order.
  auto at_least_2021() const -> bool { return edition_ >= Edition::E2021; }

  std::string_view s_;
  Edition edition_;
  size_t pos_ = 0;
  // Set by whitespace and by comments that are not doc comments, cleared by push().
  bool space_ = false;
  std::vector<uint32_t> open_;  // indices of unclosed Open tokens
  // The first mismatched delimiter. Lexing goes on, recovering as the
  // compiler does, because a later fault of another kind is reported first.
  std::optional<Fault> pending_;
  // The first identifier with emoji; the compiler reports it after the
  // whole file is read, so after any other fault.
  std::optional<Fault> emoji_;
};

// The branches are tried in order and several share a first character, so the narrower test has to
// come first. A direct fault returns at once and thereby wins over the faults held back in
// `pending_` and `emoji_`.
auto Lexer::run() -> bool {
  skip_shebang();
  while (!at_end()) {
    size_t start = pos_;
    uint32_t c = bump();
    bool ok = true;
    if (c == '/' && peek() == '/') {
      ok = line_comment(start);
    } else if (c == '/' && peek() == '*') {
      ok = block_comment(start);
    } else if (is_whitespace(c)) {
      eat_while(is_whitespace);
      space_ = true;
    } else if (c == 'r' && peek() == '#' && is_id_start(peek(1))) {
      // Tried before raw strings because both begin with `r#`: `r#a` is a raw identifier, while
      // `r#"a"#` goes to the next branch.
      ok = raw_ident(start);
    } else if (c == 'r' && (peek() == '#' || peek() == '"')) {
      ok = raw_string(start, Quote::RawStr);
    } else if ((c == 'b' || (c == 'c' && at_least_2021())) && peek() == '"') {
      // Steps over the quote, since double_quoted expects to start just past it. Before 2021
      // `c"a"` doesn't get here and lexes as the identifier `c` followed by a string.
      bump();
      ok = double_quoted(start, c == 'b' ? Quote::ByteStr : Quote::CStr);
    } else if ((c == 'b' || (c == 'c' && at_least_2021())) && peek() == 'r' &&
               (peek(1) == '"' || peek(1) == '#')) {
      // Steps over the `r`, since raw_string expects to start at the first `#` or at the quote.
      bump();
      ok = raw_string(start, c == 'b' ? Quote::RawByteStr : Quote::RawCStr);
    } else if (c == 'b' && peek() == '\'') {
      bump();
      ok = single_quoted(start, Quote::Byte);
    } else if (is_id_start(c)) {
      // Comes after the literal prefixes, which would otherwise be swallowed as identifiers:
      // `b"x"` would begin with an identifier `b`.
      ok = ident_or_prefix(start);
    } else if (is_digit(c)) {
      ok = number(start, c);
    } else if (c == '\'') {
      ok = lifetime_or_char(start);
    } else if (c == '"') {
      ok = double_quoted(start, Quote::Str);
    } else if (c == '(' || c == '[' || c == '{' || c == ')' || c == ']' || c == '}') {
      ok = delimiter(start, c);
    } else if (c == '#' && edition_ >= Edition::E2024 && (peek() == '"' || peek() == '#')) {
      // In earlier editions the same `#` falls through to the next branch and becomes plain
      // punctuation.
      ok = reserved_guarded_string(start);
    } else if (is_punct_char(c)) {
      push(RawKind::Punct, start, pos_);
    } else if (is_emoji(c)) {
      ok = invalid_ident(start);
    } else {
      ok = fail(
          "unknown start of token: " +
              (c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c)) : escape_default(c)),
          start);
    }
    if (!ok) {
      return false;
    }
  }
  // The order fixes which held-back fault is reported: a mismatched delimiter, then an unclosed
  // one, then an emoji identifier. A mismatch may leave entries in `open_` as well, so it has to
  // be tested first.
  if (pending_) {
    fault = std::move(*pending_);
    return false;
  }
  if (!open_.empty()) {
    return fail("this file contains an unclosed delimiter", s_.size());
  }
  if (emoji_) {
    fault = std::move(*emoji_);
    return false;
  }
  return true;
}

// `#!` on the first line is a shebang unless the next token after it is `[`
// (an inner attribute).
void Lexer::skip_shebang() {
  if (s_.substr(0, 2) != "#!") {
    // `pos_` stays 0 here, so run() starts at the first byte.
    return;
  }
  size_t i = 2;
  // Looks for the next real token, across line breaks and ordinary comments. `#! [allow(x)]` finds
  // `[` and is kept as an attribute, while `#!/usr/bin/env` stops at `/` and is a shebang.
  while (i < s_.size()) {
    size_t len = 0;
    uint32_t c = decode(s_, i, &len);
    if (is_whitespace(c)) {
      i += len;
    } else if (s_.substr(i, 2) == "//" &&
               !(s_.substr(i, 3) == "//!" ||
                 (s_.substr(i, 3) == "///" && s_.substr(i, 4) != "////"))) {
      size_t nl = s_.find('\n', i);
      i = nl == std::string_view::npos ? s_.size() : nl;
    } else if (s_.substr(i, 2) == "/*" && s_.substr(i, 3) != "/*!" &&
               !(s_.substr(i, 3) == "/**" && s_.substr(i, 4) != "/***" &&
                 s_.substr(i, 4) != "/**/")) {
      // Block comments nest, so the scan counts openers and closers. An unterminated one runs to
      // the end of the text, and the first line then counts as a shebang.
      size_t depth = 0;
      size_t k = i;
      while (k < s_.size()) {
        if (s_.substr(k, 2) == "/*") {
          ++depth, k += 2;
        } else if (s_.substr(k, 2) == "*/") {
          k += 2;
          if (--depth == 0) {
            break;
          }
        } else {
          ++k;
        }
      }
      i = k;
    } else {
      if (c == '[') {
        // Leaves `pos_` at 0, so `#` and `!` are lexed as ordinary punctuation.
        return;
      }
      break;
    }
  }
  // Skips only the first line, however far the search above went. The line break itself is left
  // for run() to read as whitespace.
  size_t nl = s_.find('\n');
  pos_ = nl == std::string_view::npos ? s_.size() : nl;
}

auto Lexer::line_comment(size_t start) -> bool {
  // Steps over the second slash, so that the next character tells the kinds of comment apart.
  bump();
  bool inner = peek() == '!';
  // Exactly three slashes make a doc comment; with `////` the second test sees another slash and
  // the comment is ordinary.
  bool doc = inner || (peek() == '/' && peek(1) != '/');
  // The line break stays outside the comment and is read as whitespace afterwards.
  size_t nl = s_.find('\n', pos_);
  pos_ = nl == std::string_view::npos ? s_.size() : nl;
  if (!doc) {
    space_ = true;
    return true;
  }
  // `///` and `//!` are both three bytes long, so one offset finds the body of either.
  if (!check_doc_body(start + 3, pos_)) {
    return false;
  }
  push(RawKind::Doc, start, pos_);
  tokens.back().inner = inner;
  tokens.back().aux_begin = static_cast<uint32_t>(start + 3);
  tokens.back().aux_end = static_cast<uint32_t>(pos_);
  return true;
}

auto Lexer::block_comment(size_t start) -> bool {
  bump();
  bool inner = peek() == '!';
  bool doc = inner || (peek() == '*' && peek(1) != '*' && peek(1) != '/');
  size_t depth = 1;
  while (depth > 0) {
    if (at_end()) {
      return fail(doc ? "unterminated block doc-comment" : "unterminated block comment", start);
    }
    uint32_t c = bump();
    if (c == '/' && peek() == '*') {
      bump();
      ++depth;
    } else if (c == '*' && peek() == '/') {
      bump();
      --depth;
    }
  }
  if (!doc) {
    space_ = true;
    return true;
  }
  if (!check_doc_body(start + 3, pos_ - 2)) {
    return false;
  }
  push(RawKind::Doc, start, pos_);
  tokens.back().inner = inner;
  tokens.back().aux_begin = static_cast<uint32_t>(start + 3);
  tokens.back().aux_end = static_cast<uint32_t>(pos_ - 2);
  return true;
}

auto Lexer::check_doc_body(size_t begin, size_t end) -> bool {
  // lex() has already turned each CR LF pair into LF, so a CR still found here stands alone.
  size_t cr = s_.substr(begin, end - begin).find('\r');
  if (cr != std::string_view::npos) {
    return fail("bare CR not allowed in doc-comment", begin + cr);
  }
  return true;
}

// Raw identifiers that would change meaning, and `_`, cannot be raw.
auto can_be_raw(std::string_view name) -> bool {
  return name != "_" && name != "self" && name != "super" && name != "crate" && name != "Self";
}

auto Lexer::raw_ident(size_t start) -> bool {
  bump();  // '#'
  // Steps over the first character of the name, which run() has already tested as an identifier
  // start.
  bump();
  eat_while(is_id_continue);
  // The name is tested without its `r#`, but the token pushed below covers the prefix too.
  std::string_view name = s_.substr(start + 2, pos_ - start - 2);
  if (!can_be_raw(name)) {
    return fail("`" + std::string(name) + "` cannot be a raw identifier", start);
  }
  push(RawKind::Ident, start, pos_);
  return true;
}

auto Lexer::ident_or_prefix(size_t start) -> bool {
  eat_while(is_id_continue);
  uint32_t next = peek();
  // From 2021 an identifier directly followed by `#` or a quote is a reserved prefix, as in
  // `foo"x"`. The valid prefixes have been taken by earlier branches of run().
  if (at_least_2021() && (next == '#' || next == '"' || next == '\'')) {
    return fail("prefix `" + std::string(s_.substr(start, pos_ - start)) + "` is unknown", start);
  }
  if (is_emoji(next)) {
    // The identifier read so far is kept: invalid_ident goes on from `pos_` but uses the same
    // `start`, so the token covers both parts.
    return invalid_ident(start);
  }
  push(RawKind::Ident, start, pos_);
  return true;
}

// An identifier with emoji, or emoji alone: the rest of it is identifier
// characters, emoji and zero width joiners. The compiler recovers it as an
// identifier; only `➕` and `➖` alone stay unknown tokens, which it
// suggests replacing by ASCII.
auto Lexer::invalid_ident(size_t start) -> bool {
  // The joiner binds several emoji into one symbol, so stopping at it would split the name.
  constexpr uint32_t kZeroWidthJoiner = 0x200D;
  eat_while([](uint32_t c) { return is_id_continue(c) || is_emoji(c) || c == kZeroWidthJoiner; });
  std::string_view text = s_.substr(start, pos_ - start);
  if (text == "\u2795" || text == "\u2796") {
    size_t len = 0;
    return fail("unknown start of token: " + escape_default(decode(s_, start, &len)), start);
  }
  push(RawKind::Ident, start, pos_);
  // Only the first is kept, and the token has been pushed already, so lexing goes on and a later
  // fault of another kind can take precedence.
  if (!emoji_) {
    std::string name = nfc_normalize(text);
    emoji_ = Fault{name == "\U0001F980" ? "Ferris cannot be used as an identifier"
                                        : "identifiers cannot contain emoji: `" + name + "`",
                   start};
  }
  return true;
}

auto Lexer::lifetime_or_char(size_t start) -> bool {
  // A quote two characters on means a character literal: `'a'` is a literal and `'ab` a lifetime.
  // An escape such as `'\n'` is no lifetime either, as a backslash can't start one.
  bool can_be_lifetime = peek(1) != '\'' && (is_id_start(peek()) || is_digit(peek()));
  if (!can_be_lifetime) {
    return single_quoted(start, Quote::Char);
  }
  // Before 2021, `'r#a` is the lifetime `'r` followed by `#a`.
  if (at_least_2021() && peek() == 'r' && peek(1) == '#' && is_id_start(peek(2))) {
    // Passes the `r`, the `#` and the first character of the name.
    bump();
    bump();
    bump();
    eat_while(is_id_continue);
    // Skips the three bytes `'r#`, so that names such as `self` are recognized.
    std::string_view name = s_.substr(start + 3, pos_ - start - 3);
    if (!can_be_raw(name)) {
      return fail("`" + std::string(name) + "` cannot be a raw lifetime", start);
    }
    push(RawKind::Lifetime, start, pos_);
    return true;
  }
  // Remembered rather than reported at once, because `'12'` is a faulty character literal and not
  // a lifetime; the closing quote decides.
  bool starts_with_number = is_digit(peek());
  bump();
  eat_while(is_id_continue);
  if (peek() == '\'') {
    // `'ab'`: a character literal holding more than one character.
    bump();
    // The body of `'ab'` counts two characters, so the message is about a character literal and
    // not about a lifetime.
    if (!check_quoted(start + 1, pos_ - 1, Quote::Char)) {
      return false;
    }
    eat_suffix();
    push(RawKind::Literal, start, pos_);
    return true;
  }
  if (starts_with_number) {
    return fail("lifetimes cannot start with a number", start);
  }
  if (peek() == '#' && at_least_2021()) {
    return fail("prefix `" + std::string(s_.substr(start, pos_ - start)) + "` is unknown", start);
  }
  push(RawKind::Lifetime, start, pos_);
  return true;
}

// From 2024, `#"..."`, `##"..."##` and `##` are reserved. `pos_` is past
// the first `#`.
auto Lexer::reserved_guarded_string(size_t start) -> bool {
  // Each path through this method reports a fault; the scanning only selects the message and its
  // position.
  size_t p = pos_;
  while (p < s_.size() && s_[p] == '#') {
    ++p;
  }
  if (p >= s_.size() || s_[p] != '"') {
    return fail("reserved multi-hash token is forbidden", start);
  }
  // Looks for a closing quote, stepping over `\\` and `\"` so that an escaped quote doesn't end
  // the string. The closing hashes are not examined.
  for (size_t q = p + 1; q < s_.size(); ++q) {
    if (s_[q] == '"') {
      return fail("invalid string literal", start);
    }
    if (s_[q] == '\\' && q + 1 < s_.size() && (s_[q + 1] == '\\' || s_[q + 1] == '"')) {
      ++q;
    }
  }
  // Reported at the opening quote rather than at the first `#`.
  return fail("unterminated double quote string", p);
}

// `pos_` is just past the opening quote.
auto Lexer::single_quoted(size_t start, Quote q) -> bool {
  size_t body = pos_;
  bool terminated = false;
  // One character and a quote is complete at once, which makes `'''` a literal whose body is a
  // quote, refused later by check_quoted. The backslash test is needed for `'\''`, which would
  // otherwise end after `'\'`.
  if (peek(1) == '\'' && peek() != '\\') {
    bump();
    bump();
    terminated = true;
  } else {
    while (true) {
      uint32_t c = peek();
      if (c == '\'') {
        bump();
        terminated = true;
        break;
      }
      // Gives up at a slash or a line break so that a stray quote doesn't swallow the rest of the
      // text. A line break directly before a quote is let through and left to check_quoted.
      if (c == '/' || (c == '\n' && peek(1) != '\'') || at_end()) {
        break;
      }
      if (c == '\\') {
        // Passes the backslash, and the bump below then takes the escaped character, so the quote
        // in `\'` doesn't end the literal.
        bump();
      }
      bump();
    }
  }
  if (!terminated) {
    return fail(q == Quote::Byte ? "unterminated byte constant" : "unterminated character literal",
                start);
  }
  // The closing quote is one byte, so the body ends just before it. For `''` the body is empty and
  // check_quoted reports that.
  size_t body_end = pos_ - 1;
  return finish_quoted(start, body, body_end, q);
}

// `pos_` is just past the opening quote.
auto Lexer::double_quoted(size_t start, Quote q) -> bool {
  size_t body = pos_;
  while (true) {
    if (at_end()) {
      const char* what = q == Quote::ByteStr ? "unterminated double quote byte string"
                         : q == Quote::CStr  ? "unterminated C string"
                                             : "unterminated double quote string";
      return fail(what, start);
    }
    uint32_t c = bump();
    if (c == '"') {
      break;
    }
    // Only these two escapes matter for finding the end: in `"a\\"` the second backslash must not
    // hide the closing quote. Other escapes are judged by check_quoted.
    if (c == '\\' && (peek() == '\\' || peek() == '"')) {
      bump();
    }
  }
  size_t body_end = pos_ - 1;
  return finish_quoted(start, body, body_end, q);
}

// `pos_` is at the first `#` or the opening quote.
auto Lexer::raw_string(size_t start, Quote q) -> bool {
  size_t hashes = 0;
  while (peek() == '#') {
    bump();
    ++hashes;
  }
  uint32_t c = bump();
  if (c != '"') {
    return fail("found invalid character; only `#` is allowed in raw string delimitation: " +
                    (c == kEof ? std::string("\\u{0}") : escape_default(c)),
                start);
  }
  size_t body = pos_;
  size_t body_end = 0;
  while (true) {
    // A quote with fewer hashes than the opening is content: in `r##"a"#b"##` the first inner
    // quote finds only one hash, and the search goes on from there.
    size_t q_at = s_.find('"', pos_);
    if (q_at == std::string_view::npos) {
      return fail("unterminated raw string", start);
    }
    pos_ = q_at + 1;
    size_t n = 0;
    while (n < hashes && pos_ < s_.size() && s_[pos_] == '#') {
      ++n;
      ++pos_;
    }
    if (n == hashes) {
      body_end = q_at;
      break;
    }
  }
  // Tested after the whole literal has been scanned, so an unterminated string is reported in
  // preference to too many hashes.
  if (hashes > 255) {
    return fail(
        "too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols, but found " +
            std::to_string(hashes),
        start);
  }
  return finish_quoted(start, body, body_end, q);
}

// Checks the escape whose backslash is at `*i` (body ends at `end`): sets
// `*value` to the character it stands for (kNoChar for a line
// continuation) and moves `*i` past it.
auto Lexer::check_escape(size_t* i, size_t end, Quote q, uint32_t* value) -> bool {
  size_t at = *i;  // the backslash
  size_t len = 0;
  size_t p = at + 1;
  // The body ends right after the backslash, so there is nothing to escape.
  if (p >= end) {
    return fail("invalid trailing slash in literal", at);
  }
  uint32_t c = decode(s_, p, &len);
  p += len;
  switch (c) {
    case 'n':
      *value = '\n';
      break;
    case 'r':
      *value = '\r';
      break;
    case 't':
      *value = '\t';
      break;
    case '\\':
      *value = '\\';
      break;
    case '0':
      *value = 0;
      break;
    case '\'':
      *value = '\'';
      break;
    case '"':
      *value = '"';
      break;
    case 'x': {
      // Both digits must lie inside the body, or the closing quote would be read as a digit.
      if (p + 2 > end) {
        return fail("numeric character escape is too short", at);
      }
      for (size_t k = 0; k < 2; ++k) {
        auto d = static_cast<unsigned char>(s_[p + k]);
        if (!is_hex_digit(d)) {
          size_t dl = 0;
          // Decodes a whole character for the message. Any digit accepted before it is one byte,
          // so `p + k` is at a character boundary.
          return fail("invalid character in numeric character escape: `" +
                          escape_default(decode(s_, p + k, &dl)) + "`",
                      p + k);
        }
      }
      *value = hex_value(static_cast<unsigned char>(s_[p])) * 16 +
               hex_value(static_cast<unsigned char>(s_[p + 1]));
      p += 2;
      // Values above 0x7F are raw bytes, which only byte literals and C strings may hold: `"\x7F"`
      // passes and `"\x80"` is refused, while `b"\x80"` is accepted.
      bool wide = is_byte_mode(q) || q == Quote::CStr;
      if (!wide && *value > 0x7F) {
        return fail("out of range hex escape", at);
      }
      break;
    }
    case 'u': {
      if (p >= end || s_[p] != '{') {
        return fail("incorrect unicode escape sequence", at);
      }
      ++p;
      if (p < end && s_[p] == '_') {
        return fail("invalid start of unicode escape: `_`", p);
      }
      if (p < end && s_[p] == '}') {
        return fail("empty unicode escape", at);
      }
      uint32_t v = 0;
      int digits = 0;
      while (true) {
        if (p >= end) {
          return fail("unterminated unicode escape", at);
        }
        auto d = static_cast<unsigned char>(s_[p]);
        if (d == '}') {
          ++p;
          break;
        }
        if (d == '_') {
          ++p;
          continue;
        }
        if (!is_hex_digit(d)) {
          size_t dl = 0;
          return fail(
              "invalid character in unicode escape: `" + escape_default(decode(s_, p, &dl)) + "`",
              p);
        }
        // Digits past the sixth are counted but not added, so `v` stays within 24 bits however
        // long the escape is; the count is judged after the closing brace.
        ++digits;
        if (digits <= 6) {
          v = v * 16 + hex_value(d);
        }
        ++p;
      }
      if (digits > 6) {
        return fail("overlong unicode escape", at);
      }
      // Comes after the syntax checks, so a malformed escape in a byte string is reported as
      // malformed first.
      if (is_byte_mode(q)) {
        return fail("unicode escape in byte string", at);
      }
      // Surrogates and values past 0x10FFFF are not characters in Rust.
      if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) {
        return fail("invalid unicode character escape", at);
      }
      *value = v;
      break;
    }
    case '\n':
      // A line continuation makes sense only in strings; a character or byte literal must hold
      // exactly one value.
      if (q == Quote::Char || q == Quote::Byte) {
        return fail("unknown character escape: `\\n`", at + 1);
      }
      // A line continuation: skip the line break and leading whitespace.
      while (p < end && (s_[p] == ' ' || s_[p] == '\t' || s_[p] == '\n' || s_[p] == '\r')) {
        ++p;
      }
      *i = p;
      *value = kNoChar;
      return true;
    default:
      // Points at the character after the backslash, not at the backslash.
      return fail("unknown character escape: `" + escape_default(c) + "`", at + 1);
  }
  *i = p;
  return true;
}

// Validates a quoted literal's body as the compiler does while lexing.
auto Lexer::check_quoted(size_t begin, size_t end, Quote q) -> bool {
  // The range excludes the quotes and the suffix. Raw literals skip escape handling but still go
  // through the CR, ASCII and NUL checks.
  bool raw = q == Quote::RawStr || q == Quote::RawByteStr || q == Quote::RawCStr;
  bool single = q == Quote::Char || q == Quote::Byte;
  bool bytes = is_byte_mode(q) || q == Quote::RawByteStr;
  bool cstr = q == Quote::CStr || q == Quote::RawCStr;
  size_t count = 0;
  size_t i = begin;
  while (i < end) {
    size_t at = i;
    size_t len = 0;
    uint32_t c = decode(s_, i, &len);
    uint32_t value = c;
    if (c == '\\' && !raw) {
      if (!check_escape(&i, end, q, &value)) {
        return false;
      }
      // A line continuation adds no character, so it is neither counted nor compared with NUL.
      if (value == kNoChar) {
        continue;
      }
      if (cstr && value == 0) {
        return fail("null characters in C string literals are not supported", at);
      }
      ++count;
      // check_escape has already moved `i` past the escape, so the step by `len` below must not
      // run.
      continue;
    }
    i += len;
    ++count;
    if (c == '\r') {
      if (single) {
        return fail(std::string(q == Quote::Byte ? "byte" : "character") +
                        " constant must be escaped: `\\r`",
                    at);
      }
      return fail(raw ? "bare CR not allowed in raw string"
                      : "bare CR not allowed in string, use `\\r` instead",
                  at);
    }
    // Strings may hold these characters as they are; in a single-quoted literal they must be
    // written as escapes.
    if (single && (c == '\n' || c == '\t' || c == '\'')) {
      return fail(std::string(q == Quote::Byte ? "byte" : "character") +
                      " constant must be escaped: `" + escape_default(c) + "`",
                  at);
    }
    if (bytes && c >= 0x80) {
      const char* what = q == Quote::Byte      ? "non-ASCII character in byte literal"
                         : q == Quote::ByteStr ? "non-ASCII character in byte string literal"
                                               : "non-ASCII character in raw byte string literal";
      return fail(what, at);
    }
    if (cstr && c == 0) {
      return fail("null characters in C string literals are not supported", at);
    }
  }
  // Counts characters, not bytes, so `'é'` written as one code point passes, while the same letter
  // followed by a separate combining mark counts two.
  if (single && count == 0) {
    return fail("empty character literal", begin);
  }
  if (single && count > 1) {
    // One byte before the body is the opening quote.
    return fail(q == Quote::Byte ? "byte literal may only contain one byte"
                                 : "character literal may only contain one codepoint",
                begin - 1);
  }
  return true;
}

auto Lexer::number(size_t start, uint32_t first) -> bool {
  int base = 10;
  // Returns whether a real digit was seen. Underscores are consumed but don't count, so `0x_` is
  // reported as having no digits.
  auto eat_digits = [&](bool hex_digits) {
    bool any = false;
    while (true) {
      uint32_t c = peek();
      if (c == '_') {
        bump();
      } else if (hex_digits ? is_hex_digit(c) : is_digit(c)) {
        bump();
        any = true;
      } else {
        return any;
      }
    }
  };
  bool is_float = false;
  bool empty_int = false;
  bool empty_exponent = false;
  bool done = false;
  if (first == '0') {
    uint32_t c = peek();
    if (c == 'b' || c == 'o' || c == 'x') {
      base = c == 'b' ? 2 : c == 'o' ? 8 : 16;
      bump();
      // For bases 2 and 8 all decimal digits are taken, so `0b12` stays one token and its wrong
      // digit can be pointed at below.
      if (!eat_digits(base == 16)) {
        empty_int = true;
        done = true;
      }
    } else if (is_digit(c) || c == '_') {
      eat_digits(false);
    } else if (c != '.' && c != 'e' && c != 'E') {
      // A lone zero is complete; what follows, such as the `u8` of `0u8`, can only be a suffix.
      done = true;
    }
  } else {
    eat_digits(false);
  }
  // Marks where the integer digits stop, so that the digit check below doesn't run into a suffix.
  size_t digits_end = pos_;
  auto eat_exponent = [&]() {
    // Passes the `e` and an optional sign. A result of false means there was no exponent digit, as
    // in `1e+`.
    bump();
    if (peek() == '-' || peek() == '+') {
      bump();
    }
    return eat_digits(false);
  };
  if (!done) {
    uint32_t c = peek();
    // The dot belongs to the number unless another dot or an identifier follows: `1.5` and `1.`
    // are floats, but `1..2` is a range and `1.foo()` a call on an integer.
    if (c == '.' && peek(1) != '.' && !is_id_start(peek(1))) {
      bump();
      is_float = true;
      if (is_digit(peek())) {
        eat_digits(false);
        if (peek() == 'e' || peek() == 'E') {
          empty_exponent = !eat_exponent();
        }
      }
    } else if (c == 'e' || c == 'E') {
      is_float = true;
      empty_exponent = !eat_exponent();
    }
  }
  // The scan is finished before anything is reported, so these checks alone decide the order:
  // missing digits, then an empty exponent, then a float in another base.
  if (empty_int) {
    return fail("no valid digits found for number", start);
  }
  if (empty_exponent) {
    return fail("expected at least one digit in exponent", start);
  }
  if (is_float && base != 10) {
    return fail(base == 16  ? "hexadecimal float literal is not supported"
                : base == 8 ? "octal float literal is not supported"
                            : "binary float literal is not supported",
                start);
  }
  if (base == 2 || base == 8) {
    for (size_t i = start + 2; i < digits_end; ++i) {
      char d = s_[i];
      // In `0b12` the 2 fails because 2 >= 2, and the fault points at that digit rather than at
      // the start of the number.
      if (d != '_' && d - '0' >= base) {
        return fail("invalid digit for a base " + std::to_string(base) + " literal", i);
      }
    }
  }
  eat_suffix();
  push(RawKind::Literal, start, pos_);
  return true;
}

auto Lexer::delimiter(size_t start, uint32_t c) -> bool {
  static constexpr char kOpen[] = "([{";
  static constexpr char kClose[] = ")]}";
  bool opening = c == '(' || c == '[' || c == '{';
  // The position in the string becomes the enumerator, so Delim must number parenthesis, bracket
  // and brace as 0, 1 and 2.
  auto delim = static_cast<Delim>(opening ? std::string_view(kOpen).find(static_cast<char>(c))
                                          : std::string_view(kClose).find(static_cast<char>(c)));
  if (opening) {
    // Taken before the push, so the size is the index the Open token is about to get.
    open_.push_back(static_cast<uint32_t>(tokens.size()));
    push(RawKind::Open, start, pos_);
    tokens.back().delim = delim;
    return true;
  }
  std::string shown(1, static_cast<char>(c));
  // Closes inner groups until one matches. For `([)` the bracket is recorded as the mismatch and
  // dropped, and `)` then closes the parenthesis. For `(]` no outer group matches, so the
  // parenthesis is dropped and `]` is ignored.
  while (!open_.empty() && tokens[open_.back()].delim != delim) {
    // The innermost group is unclosed; the delimiter closes an outer group
    // that it matches, else it is dropped.
    if (!pending_) {
      // Points at the opener that was left unclosed, while the message names the closer.
      pending_ = Fault{"mismatched closing delimiter: `" + shown + "`", tokens[open_.back()].begin};
    }
    // The dropped Open token never gets its Close index. That is why `pending_` must make run()
    // fail: lex() uses the index without testing it.
    open_.pop_back();
    bool closes_outer = std::any_of(open_.begin(), open_.end(),
                                    [&](uint32_t o) { return tokens[o].delim == delim; });
    if (!closes_outer) {
      return true;
    }
  }
  if (open_.empty()) {
    return fail("unexpected closing delimiter: `" + shown + "`", start);
  }
  RawToken& o = tokens[open_.back()];
  // The Close token is pushed just below, so the current size is its index. This must be written
  // first, as the push may reallocate the vector and leave `o` dangling.
  o.aux_begin = static_cast<uint32_t>(tokens.size());
  open_.pop_back();
  push(RawKind::Close, start, pos_);
  tokens.back().delim = delim;
  return true;
}

// Line and column of byte offsets visited in increasing order.
class Locator {
 public:
  // Keeps one cursor and moves it only forward, so locating all tokens costs a single walk over
  // the text.
  explicit Locator(std::string_view s) : s_(s) {}
  struct Point {
    uint32_t line;
    uint32_t col;
  };
  // Offsets must not decrease between calls; an earlier offset returns the cursor's present
  // position. Lines and columns start at 1.
  auto at(size_t offset) -> Point {
    while (off_ < offset) {
      auto b = static_cast<unsigned char>(s_[off_]);
      if (b == '\n') {
        ++line_;
        col_ = 1;
      } else if ((b & 0xC0) != 0x80) {
        ++col_;
      }
      ++off_;
    }
    return Point{line_, col_};
  }

 private:
  std::string_view s_;
  size_t off_ = 0;
  uint32_t line_ = 1;
  uint32_t col_ = 1;
};

auto error_at(std::string_view s, std::string message, size_t offset) -> LexResult {
  Locator loc(s);
  // The end of a text that ends in a line break reads as one column past
  // the end of the last line.
  bool after_last_break = offset == s.size() && !s.empty() && s.back() == '\n';
  auto p = loc.at(after_last_break ? offset - 1 : offset);
  if (after_last_break) {
    ++p.col;
  }
  LexResult r;
  r.error = LexError{std::move(message), p.line, p.col};
  return r;
}

}  // namespace
}  // namespace vl::lexing

namespace vl {

// Expects valid UTF-8 and returns the literal's content without the surrounding quotes, which the
// caller adds.
auto escape_doc_comment(std::string_view body) -> std::string {
  using namespace lexing;
  std::string out;
  out.reserve(body.size() + 8);
  size_t i = 0;
  while (i < body.size()) {
    size_t len = 0;
    uint32_t c = decode(body, i, &len);
    switch (c) {
      case 0:
        out += "\\0";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\'':
        out += "\\'";
        break;
      default: {
        bool printable = c < 0x80 ? (c >= 0x20 && c < 0x7F) : !in_table(kNotPrintable, c);
        if (c >= 0x80 && in_table(kGraphemeExtend, c)) {
          printable = false;
        }
        if (printable) {
          // Copies the original bytes, so printable non-ASCII text stays unescaped.
          out.append(body.substr(i, len));
        } else {
          out += "\\u{" + hex(c) + "}";
        }
      }
    }
    i += len;
  }
  return out;
}

auto format_location(const SpanLocation& loc) -> std::string {
  // Gives a form such as `1:5..1:8`, start first.
  return std::to_string(loc.line_start) + ":" + std::to_string(loc.col_start) + ".." +
         std::to_string(loc.line_end) + ":" + std::to_string(loc.col_end);
}

auto lex(std::string_view text, Edition edition) -> LexResult {
  using namespace lexing;
  // The byte order mark is dropped before anything is counted, so the first visible character is
  // at column 1.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") {
    text.remove_prefix(3);
  }
  std::string normalized;
  // The text is copied only when it holds a CR LF pair; otherwise the caller's buffer is used
  // directly.
  if (text.find("\r\n") != std::string_view::npos) {
    normalized.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
      // Drops a CR only when LF follows. A lone CR stays, and is whitespace between tokens but a
      // fault inside doc comments and quoted literals.
      if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
        normalized += text[i];
      }
    }
    // From here `text` views the local string, which must therefore stay alive and unchanged for
    // the rest of the function.
    text = normalized;
  }
  // Must run before the Lexer, whose decoding trusts the lead byte for the length of each
  // sequence.
  size_t bad = invalid_utf8_at(text);
  if (bad != std::string_view::npos) {
    return error_at(text, "stream did not contain valid UTF-8", bad);
  }
  // Raw tokens store their offsets in 32 bits, so the size has to be bounded before lexing.
  if (text.size() >= kNoIndex) {
    return error_at(text, "source file is too large", 0);
  }

  Lexer lexer(text, edition);
  if (!lexer.run()) {
    return error_at(text, std::move(lexer.fault.message), lexer.fault.offset);
  }
  const std::vector<RawToken>& raw = lexer.tokens;

  // Start and end points of every raw token, in source order.
  std::vector<Locator::Point> points(raw.size() * 2);
  Locator locator(text);
  // Raw tokens are ordered and don't overlap, so begin and end offsets never decrease, as Locator
  // requires. Storing all points first lets an Open token look ahead to the location of its Close.
  for (size_t i = 0; i < raw.size(); ++i) {
    points[2 * i] = locator.at(raw[i].begin);
    points[2 * i + 1] = locator.at(raw[i].end);
  }

  LexResult result;
  result.source.emplace();
  LexedSource& out = *result.source;
  TokenStream& ts = out.tokens;
  // These sizes are only estimates to save reallocations; doc comments and groups produce more
  // tokens or spans than they have raw tokens.
  ts.reserve(raw.size() + raw.size() / 4, text.size());
  out.spans.reserve(raw.size() + raw.size() / 2 + 1);
  // Fills index 0 with a default entry, so spans made below have ids from 1 up.
  out.spans.push_back(SpanLocation{});
  auto new_span = [&](Locator::Point a, Locator::Point b) {
    // The id is the index of the entry pushed next, so `spans` must only ever be appended to.
    auto id = static_cast<uint32_t>(out.spans.size());
    out.spans.push_back(SpanLocation{a.line, a.col, b.line, b.col});
    return Span::from_id(id);
  };

  for (size_t i = 0; i < raw.size(); ++i) {
    const RawToken& t = raw[i];
    Locator::Point a = points[2 * i];
    Locator::Point b = points[2 * i + 1];
    std::string_view src = text.substr(t.begin, t.end - t.begin);
    switch (t.kind) {
      case RawKind::Ident:
        ts.ident(nfc_normalize(src), new_span(a, b));
        break;
      case RawKind::Lifetime: {
        // Made in its own statement because C++ doesn't fix the order in which arguments are
        // evaluated. The two spans share a location but have different ids.
        Span apostrophe = new_span(a, b);
        ts.lifetime(nfc_normalize(src.substr(1)), apostrophe, new_span(a, b));
        break;
      }
      case RawKind::Punct: {
        // Punctuation is joint only when more punctuation follows without a gap: in `->` the `-`
        // is joint, in `- >` it is alone. A comment between the two also counts as a gap.
        bool joint =
            i + 1 < raw.size() && raw[i + 1].kind == RawKind::Punct && !raw[i + 1].space_before;
        ts.punct(src[0], joint ? Spacing::Joint : Spacing::Alone, new_span(a, b));
        break;
      }
      case RawKind::Literal:
        ts.literal(src, new_span(a, b));
        break;
      case RawKind::Open: {
        Span open = new_span(a, b);
        // `aux_begin` is the index of the matching Close, set for every Open once run() has
        // succeeded.
        Span close = new_span(points[2 * t.aux_begin], points[2 * t.aux_begin + 1]);
        // Covers the group from the start of its opener to the end of its closer.
        Span whole = new_span(a, points[2 * t.aux_begin + 1]);
        ts.open(t.delim, GroupSpans{open, close, whole});
        break;
      }
      case RawKind::Close:
        // Needs no span of its own, as the closer's span was already handed over with the Open.
        ts.close();
        break;
      case RawKind::Doc: {
        // `/// hi` becomes `#[doc = " hi"]`, and an inner comment has `!` after the `#`. Each
        // piece gets its own span id, and all of them locate the whole comment.
        ts.punct('#', Spacing::Alone, new_span(a, b));
        if (t.inner) {
          ts.punct('!', Spacing::Alone, new_span(a, b));
        }
        Span open = new_span(a, b);
        Span close = new_span(a, b);
        ts.open(Delim::Bracket, GroupSpans{open, close, new_span(a, b)});
        ts.ident("doc", new_span(a, b));
        ts.punct('=', Spacing::Alone, new_span(a, b));
        std::string lit = "\"";
        // The body is escaped because it may hold quotes, backslashes or line breaks, which would
        // otherwise change the literal built around it.
        lit += escape_doc_comment(text.substr(t.aux_begin, t.aux_end - t.aux_begin));
        lit += '"';
        ts.literal(lit, new_span(a, b));
        ts.close();
        break;
      }
    }
  }
  return result;
}

}  // namespace vl
