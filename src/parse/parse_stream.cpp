/*
 * Reads a flat token array through a cursor, where a group is an Open and a Close token linked by
 * `match`. Lookahead resolves to an index through index_ahead, which steps over invisible
 * delimiters, so wrapped tokens read as if bare. The eat, expect and parse methods move `pos_`
 * only on a match; otherwise it stays and the fault points at the next token, or at `scope_` when
 * input has run out. Short inline paths handle a plain token at the cursor and leave the rest to
 * slower versions that must give the same answer. Reading into an invisible group leaves its Close
 * ahead of the cursor, which later calls skip.
 */
#include "parse/parse_stream.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace vl {
namespace {

// Keyword tests run on nearly every identifier the parsers see, so a word of
// up to eight bytes is packed into one integer and looked up in a table
// with one slot per keyword, by a multiplicative hash.
constexpr auto pack(std::string_view s) -> uint64_t {
  // The first byte goes to the lowest bits: "as" gives 0x7361. At most eight bytes fit; a ninth
  // would shift by 64, which is undefined.
  uint64_t v = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    v |= uint64_t{static_cast<unsigned char>(s[i])} << (8 * i);
  }
  return v;
}

// Keywords that no edition accepts as an identifier, and `_`.
constexpr std::string_view kKeywords[] = {
    "_",      "as",     "do",     "fn",      "if",      "in",       "box",      "for",
    "let",    "mod",    "mut",    "pub",     "ref",     "use",      "Self",     "else",
    "enum",   "impl",   "loop",   "move",    "priv",    "self",     "true",     "type",
    "break",  "const",  "crate",  "false",   "final",   "macro",    "match",    "super",
    "trait",  "where",  "while",  "yield",   "become",  "extern",   "return",   "static",
    "struct", "typeof", "unsafe", "unsized", "virtual", "abstract", "continue", "override",
};

// A multiplier that sends every keyword above to a slot of its own.
constexpr uint64_t kKeywordHash = 0x80681ea275064a5fULL;
// Seven bits make 128 slots for the 48 keywords.
constexpr int kSlotBits = 7;

// The product wraps modulo 2^64 and its top seven bits become the index, so the result is within 0
// to 127 for every word.
constexpr auto slot_of(uint64_t word) -> size_t {
  return (word * kKeywordHash) >> (64 - kSlotBits);
}

// The length is kept beside the word because packing pads with zeros: "as" and "as" followed by a
// NUL byte give the same word. An unused slot has length 0, which no text looked up here has.
struct KeywordTable {
  uint64_t words[size_t{1} << kSlotBits];
  uint8_t lengths[size_t{1} << kSlotBits];
};

constexpr auto make_keyword_table() -> KeywordTable {
  KeywordTable table{};
  for (std::string_view k : kKeywords) {
    table.words[slot_of(pack(k))] = pack(k);
    table.lengths[slot_of(pack(k))] = static_cast<uint8_t>(k.size());
  }
  return table;
}

constexpr KeywordTable kKeywordTable = make_keyword_table();

// If two keywords shared a slot, the later would overwrite the earlier, whose lookup here would
// then fail. A new keyword that collides therefore stops the build until the multiplier or the
// slot count changes.
constexpr auto every_keyword_has_its_slot() -> bool {
  for (std::string_view k : kKeywords) {
    if (kKeywordTable.words[slot_of(pack(k))] != pack(k)) {
      return false;
    }
  }
  return true;
}
static_assert(every_keyword_has_its_slot());

}  // namespace

auto is_keyword_any_edition(std::string_view t) -> bool {
  // No keyword is longer than eight bytes, and the loads below cover only sizes 1 to 8.
  if (t.empty() || t.size() > 8) {
    return false;
  }
  // Loads of a constant size, which compile to one or two moves.
  uint64_t word = 0;
  // The switch must build the very word that pack builds, since the table was filled with pack.
  const char* p = t.data();
  switch (t.size()) {
    case 1:
      std::memcpy(&word, p, 1);
      break;
    case 2:
      std::memcpy(&word, p, 2);
      break;
    case 3:
      std::memcpy(&word, p, 2);
      word |= uint64_t{static_cast<unsigned char>(p[2])} << 16;
      break;
    case 4:
      std::memcpy(&word, p, 4);
      break;
    case 5:
    case 6:
    // Two four-byte loads cover the text without reading past its end. For "break", `low` is
    // "brea" and `high` is "reak", shifted by 8 bits; the shared bytes "rea" land on the same
    // bits, so the OR leaves them unchanged.
    case 7: {
      uint32_t low = 0;
      uint32_t high = 0;
      std::memcpy(&low, p, 4);
      std::memcpy(&high, p + t.size() - 4, 4);
      word = low | (uint64_t{high} << (8 * (t.size() - 4)));
      break;
    }
    default:
      std::memcpy(&word, p, 8);
      break;
  }
  // On a big-endian machine the loads put the first byte at the high end, so the word is built
  // again in the table's byte order.
  if constexpr (std::endian::native == std::endian::big) {
    word = pack(t);
  }
  size_t slot = slot_of(word);
  return kKeywordTable.words[slot] == word && kKeywordTable.lengths[slot] == t.size();
}

auto is_keyword_2021(std::string_view text) -> bool {
  return is_keyword_any_edition(text) || text == "async" || text == "await" || text == "dyn" ||
         text == "try";
}

auto TokenTest::display() const -> std::string {
  switch (kind) {
    case Kind::Keyword:
    case Kind::Punct:
      return concat({"`", text, "`"});
    case Kind::Ident:
      return "identifier";
    case Kind::Lifetime:
      return "lifetime";
    case Kind::Literal:
      return "literal";
    case Kind::Group:
      switch (delim) {
        case Delim::Paren:
          return "parentheses";
        case Delim::Bracket:
          return "square brackets";
        case Delim::Brace:
          return "curly braces";
        case Delim::None:
          return "invisible group";
      }
  }
  return "token";
}

// The stream keeps a pointer to `ts`, which must outlive it and every stream made by inner.
ParseStream::ParseStream(const TokenStream& ts)
    : ts_(&ts), pos_(0), end_(ts.size()), scope_(Span::call_site()) {}

ParseStream::ParseStream(const TokenStream& ts, uint32_t begin, uint32_t end, Span scope)
    : ts_(&ts), pos_(begin), end_(end), scope_(scope) {}

// The nested stream starts at the current depth, so a nesting limit keeps counting through groups
// instead of starting over in each one.
auto ParseStream::inner(uint32_t begin, uint32_t end, Span scope) const -> ParseStream {
  ParseStream in(*ts_, begin, end, scope);
  in.depth_ = depth_;
  return in;
}

// A Close at the cursor is left over from an invisible group whose content was read token by
// token. Visible groups leave none, as they are passed in one jump to `match + 1`.
auto ParseStream::skip_stray_close(uint32_t i) const -> uint32_t {
  while (i < end_ && (*ts_)[i].kind == TokenKind::Close) {
    ++i;
  }
  return i;
}

auto DepthGuard::error() const -> Fault {
  return SpannedError::at(in_->span(), std::string(kTooDeep));
}

// Opens and closes are both skipped, so several nested or adjacent invisible groups are passed in
// one call, empty ones included.
auto ParseStream::skip_none(uint32_t i) const -> uint32_t {
  while (i < end_) {
    const Token& t = (*ts_)[i];
    if ((t.kind == TokenKind::Open || t.kind == TokenKind::Close) && t.delim == Delim::None) {
      ++i;
    } else {
      break;
    }
  }
  return i;
}

// Requires `i` below `end_`. A joint apostrophe and its identifier count as one tree, so for `'a
// ,` starting at 0 the result is 2, the comma.
auto ParseStream::tree_end(uint32_t i) const -> uint32_t {
  const Token& t = (*ts_)[i];
  if (t.kind == TokenKind::Open) {
    return t.match + 1;
  }
  if (t.kind == TokenKind::Punct && t.ch == '\'' && t.spacing == Spacing::Joint && i + 1 < end_ &&
      (*ts_)[i + 1].kind == TokenKind::Ident) {
    return i + 2;
  }
  return i + 1;
}

// `n` counts token trees, not tokens: in `T : 'a ,` the comma is at n = 3 though it is the fifth
// token. Both shortcuts apply only where no invisible delimiter is met, and there they agree with
// the slow path.
auto ParseStream::index_ahead(size_t n) const -> uint32_t {
  if (n == 0 && pos_ < end_) {
    const Token& t = (*ts_)[pos_];
    if ((t.kind != TokenKind::Open && t.kind != TokenKind::Close) || t.delim != Delim::None) {
      return pos_;
    }
  }
  // The token after an identifier or literal, the common second look.
  if (n == 1 && pos_ + 1 < end_) {
    const Token& t = (*ts_)[pos_];
    const Token& u = (*ts_)[pos_ + 1];
    if ((t.kind == TokenKind::Ident || t.kind == TokenKind::Literal) &&
        ((u.kind != TokenKind::Open && u.kind != TokenKind::Close) || u.delim != Delim::None)) {
      return pos_ + 1;
    }
  }
  return index_ahead_slow(n);
}

auto ParseStream::peek(const TokenTest& test) const -> bool {
  if (pos_ >= end_) {
    return false;
  }
  // Groups and lifetimes are settled here from the token at the cursor; the other kinds go through
  // peek_at.
  if (const Token* t = plain_next()) {
    switch (test.kind) {
      case TokenTest::Kind::Group:
        return t->kind == TokenKind::Open && t->delim == test.delim;
      case TokenTest::Kind::Lifetime:
        return t->kind == TokenKind::Punct && t->ch == '\'' && t->spacing == Spacing::Joint &&
               pos_ + 1 < end_ && t[1].kind == TokenKind::Ident;
      default:
        break;
    }
  }
  return peek_at(test, 0);
}

auto ParseStream::index_ahead_slow(size_t n) const -> uint32_t {
  // The token after an identifier or literal, with no invisible delimiter
  // on the way: the common second look.
  if (n == 1 && pos_ < end_ &&
      ((*ts_)[pos_].kind == TokenKind::Ident || (*ts_)[pos_].kind == TokenKind::Literal)) {
    uint32_t next = pos_ + 1;
    if (next >= end_) {
      return kNoIndex;
    }
    const Token& t = (*ts_)[next];
    if ((t.kind != TokenKind::Open && t.kind != TokenKind::Close) || t.delim != Delim::None) {
      return next;
    }
  }
  // With an invisible group around `T` and then a comma, the tokens are open, T, close, comma at 0
  // to 3. For n = 0 the start moves to 1; for n = 1 the tree ends at 2 and skipping the close
  // gives 3.
  uint32_t i = skip_none(pos_);
  for (size_t k = 0; k < n; ++k) {
    if (i >= end_) {
      return kNoIndex;
    }
    i = skip_none(tree_end(i));
  }
  return i < end_ ? i : kNoIndex;
}

auto ParseStream::peek_any_ident(size_t n) const -> bool {
  const Token* t = token_ahead(n);
  return t != nullptr && t->kind == TokenKind::Ident;
}

auto ParseStream::ident_text_ahead(size_t n) const -> std::string_view {
  const Token* t = token_ahead(n);
  return t != nullptr && t->kind == TokenKind::Ident ? ts_->text_of(*t) : std::string_view();
}

// This looks at the raw tokens because index_ahead would step over the very Open that is sought.
auto ParseStream::none_group_after_closes() const -> bool {
  uint32_t i = skip_stray_close(pos_);
  return i < end_ && (*ts_)[i].kind == TokenKind::Open && (*ts_)[i].delim == Delim::None;
}

auto ParseStream::peek_at(const TokenTest& test, size_t n) const -> bool {
  uint32_t i = index_ahead(n);
  if (i == kNoIndex) {
    return false;
  }
  const Token& t = (*ts_)[i];
  switch (test.kind) {
    case TokenTest::Kind::Keyword:
      return t.kind == TokenKind::Ident && same_text(ts_->text_of(t), test.text);
    // Unlike the Keyword test, which compares any word with the given text, this one refuses
    // keywords and `_`.
    case TokenTest::Kind::Ident:
      return t.kind == TokenKind::Ident && !is_keyword_any_edition(ts_->text_of(t));
    case TokenTest::Kind::Lifetime:
      return t.kind == TokenKind::Punct && t.ch == '\'' && t.spacing == Spacing::Joint &&
             i + 1 < end_ && (*ts_)[i + 1].kind == TokenKind::Ident;
    case TokenTest::Kind::Literal:
      return t.kind == TokenKind::Literal;
    case TokenTest::Kind::Group:
      return t.kind == TokenKind::Open && t.delim == test.delim;
    case TokenTest::Kind::Punct: {
      for (size_t k = 0; k < test.text.size(); ++k) {
        if (i + k >= end_) {
          return false;
        }
        const Token& p = (*ts_)[i + k];
        if (p.kind != TokenKind::Punct || p.ch != static_cast<unsigned char>(test.text[k])) {
          return false;
        }
        // Every character but the last must be joint with the next, so `: :` is not `::`. The
        // spacing of the last is not checked: a test for `:` also holds at the start of `::`, so a
        // caller that tells them apart must test the longer one first.
        if (k + 1 < test.text.size() && p.spacing != Spacing::Joint) {
          return false;
        }
      }
      return true;
    }
  }
  return false;
}

auto ParseStream::lookahead() const -> Lookahead { return Lookahead(*this); }

// At the end of input this is the scope's span, which for a group's inner stream is the closing
// delimiter.
auto ParseStream::span() const -> Span {
  const Token* t = token_ahead(0);
  return t != nullptr ? t->span : scope_;
}

// At the end of input the message gets a prefix, as in "unexpected end of input, expected
// identifier", so callers pass only the part after it.
auto ParseStream::error(std::string_view message) const -> Fault {
  uint32_t i = index_ahead(0);
  if (i == kNoIndex) {
    return SpannedError::at(scope_, concat({"unexpected end of input, ", message}));
  }
  return SpannedError::at((*ts_)[i].span, std::string(message));
}

auto ParseStream::expected(const TokenTest& test) const -> Fault {
  return error(concat({"expected ", test.display()}));
}

auto ParseStream::expect(Kw kw) -> Parsed<Span> {
  if (auto s = eat(kw)) {
    return *s;
  }
  return expected(kw);
}

auto ParseStream::peek(Kw kw) const -> bool {
  if (pos_ >= end_) {
    return false;
  }
  const Token* t = plain_next();
  if (t == nullptr) {
    return peek_at(kw, 0);
  }
  return t->kind == TokenKind::Ident && same_text(ts_->text_of(*t), kw.text);
}

// Spacing is ignored, so `:` is also found at the first half of `::`.
auto ParseStream::peek_punct(char ch) const -> bool {
  const Token* t = plain_next();
  if (t == nullptr) {
    return pos_ < end_ && peek_at(Punct{std::string_view(&ch, 1)}, 0);
  }
  return t->kind == TokenKind::Punct && t->ch == static_cast<unsigned char>(ch);
}

auto ParseStream::peek_op(Punct p) const -> bool {
  const Token* t = plain_next();
  if (t == nullptr || p.op.size() != 2) {
    return pos_ < end_ && peek_at(p, 0);
  }
  // `u` may lie past the stream's range, so the bound on `pos_ + 1` has to come before the reads
  // through it.
  const Token* u = t + 1;
  return t->kind == TokenKind::Punct && t->ch == static_cast<unsigned char>(p.op[0]) &&
         t->spacing == Spacing::Joint && pos_ + 1 < end_ && u->kind == TokenKind::Punct &&
         u->ch == static_cast<unsigned char>(p.op[1]);
}

auto ParseStream::eat(Kw kw) -> std::optional<Span> {
  const Token* t = plain_next();
  if (t == nullptr) {
    return eat_slow(kw);
  }
  if (t->kind != TokenKind::Ident || !same_text(ts_->text_of(*t), kw.text)) {
    return std::nullopt;
  }
  ++pos_;
  return t->span;
}

auto ParseStream::expect_punct(char ch) -> Parsed<Span> {
  const Token* t = plain_next();
  if (t != nullptr && t->kind == TokenKind::Punct && t->ch == static_cast<unsigned char>(ch)) {
    ++pos_;
    return t->span;
  }
  // A plain mismatch also ends up here; the slow version tests again and builds the fault.
  return expect_punct_slow(ch);
}

auto ParseStream::eat_slow(Kw kw) -> std::optional<Span> {
  uint32_t i = index_ahead(0);
  if (i == kNoIndex) {
    return std::nullopt;
  }
  const Token& t = (*ts_)[i];
  if (t.kind != TokenKind::Ident || !same_text(ts_->text_of(t), kw.text)) {
    return std::nullopt;
  }
  // This may land inside an invisible group: with open, `mut`, close, `x` at 0 to 3, the cursor
  // goes to 2, and the next lookup skips the close to reach `x`.
  pos_ = i + 1;
  return t.span;
}

auto ParseStream::expect_punct_slow(char ch) -> Parsed<Span> {
  uint32_t i = index_ahead(0);
  if (i != kNoIndex && (*ts_)[i].kind == TokenKind::Punct &&
      (*ts_)[i].ch == static_cast<unsigned char>(ch)) {
    pos_ = i + 1;
    return (*ts_)[i].span;
  }
  // The view refers to this local array, which is enough because the message is copied into the
  // fault before returning.
  char op[2] = {ch, 0};
  return expected(Punct{std::string_view(op, 1)});
}

auto ParseStream::eat_punct(char ch) -> std::optional<Span> {
  uint32_t i = index_ahead(0);
  if (i == kNoIndex) {
    return std::nullopt;
  }
  const Token& t = (*ts_)[i];
  if (t.kind != TokenKind::Punct || t.ch != static_cast<unsigned char>(ch)) {
    return std::nullopt;
  }
  pos_ = i + 1;
  return t.span;
}

// Keywords are returned too; parse_ident refuses them and parse_any_ident lets them through.
auto ParseStream::ident_ahead() const -> const Token* {
  uint32_t i = index_ahead(0);
  if (i == kNoIndex || (*ts_)[i].kind != TokenKind::Ident) {
    return nullptr;
  }
  return &(*ts_)[i];
}

// `t` must point into this stream's token array, since the new position is computed from its
// address.
auto ParseStream::take(const Token* t) -> Span {
  pos_ = static_cast<uint32_t>(t - ts_->tokens().data()) + 1;
  return t->span;
}

auto ParseStream::parse_ident() -> Parsed<Span> {
  const Token* t = ident_ahead();
  // The test covers keywords of any edition only, so `async`, `await`, `dyn` and `try` are
  // accepted as identifiers here.
  if (t == nullptr || is_keyword_any_edition(ts_->text_of(*t))) {
    return expected(kIdent);
  }
  return take(t);
}

auto ParseStream::parse_any_ident() -> Parsed<Span> {
  const Token* t = ident_ahead();
  if (t == nullptr) {
    return expected(kIdent);
  }
  return take(t);
}

auto ParseStream::parse_lifetime() -> Parsed<Span> {
  if (!peek(kLifetime)) {
    return expected(kLifetime);
  }
  uint32_t i = index_ahead(0);
  // The span returned is the apostrophe's, while the cursor moves past the identifier as well,
  // consuming both tokens.
  Span apostrophe = (*ts_)[i].span;
  (void)take(&(*ts_)[i + 1]);
  return apostrophe;
}

auto ParseStream::parse_literal() -> Parsed<Span> {
  if (!peek(kLiteral)) {
    return expected(kLiteral);
  }
  return take(&(*ts_)[index_ahead(0)]);
}

// For `( a , b )` at 0 to 4 the inner stream covers [1, 4) and the cursor moves to 5 at once,
// whether or not the caller reads the content. Leftover tokens are noticed only if the caller uses
// expect_end on the inner stream.
auto ParseStream::parse_group(Delim delim) -> Parsed<Grouped<ParseStream>> {
  TokenTest test{TokenTest::Kind::Group, {}, delim};
  if (!peek(test)) {
    return expected(test);
  }
  uint32_t i = index_ahead(0);
  const Token& open = (*ts_)[i];
  const Token& close = (*ts_)[open.match];
  pos_ = open.match + 1;
  GroupSpans spans{open.span, close.span, open.group_span};
  return Grouped<ParseStream>{inner(i + 1, open.match, close.span), spans};
}

// Kept apart from parse_group because index_ahead never stops at an invisible delimiter. The
// cursor is first moved over leftover closes so that it stands on the Open itself.
auto ParseStream::parse_none_group() -> Parsed<Grouped<ParseStream>> {
  if (!peek_none_group()) {
    return error("expected invisible group");
  }
  pos_ = skip_stray_close(pos_);
  const Token& open = (*ts_)[pos_];
  const Token& close = (*ts_)[open.match];
  uint32_t begin = pos_ + 1;
  pos_ = open.match + 1;
  GroupSpans spans{open.span, close.span, open.group_span};
  return Grouped<ParseStream>{inner(begin, open.match, close.span), spans};
}

// An invisible group is skipped whole here, since only closes are passed before tree_end sees the
// raw token. When the result is false, the cursor may still have moved over trailing closes.
auto ParseStream::skip_tree() -> bool {
  pos_ = skip_stray_close(pos_);
  if (pos_ >= end_) {
    return false;
  }
  pos_ = tree_end(pos_);
  return true;
}

// Remaining invisible delimiters do not count as tokens, so a stream with only those left is at
// its end.
auto ParseStream::expect_end() const -> Status {
  uint32_t i = index_ahead(0);
  if (i == kNoIndex) {
    return ok_status();
  }
  return SpannedError::at((*ts_)[i].span, "unexpected token");
}

auto Lookahead::error() const -> Fault {
  switch (tests_.size()) {
    case 0:
      // With no tests there is nothing to name as expected, so the end of input is reported here
      // instead of through the stream's error, whose prefix needs a message after it.
      if (in_->index_ahead(0) == kNoIndex) {
        return SpannedError::at(in_->scope(), "unexpected end of input");
      }
      return SpannedError::at(in_->span(), "unexpected token");
    case 1:
      return in_->error(concat({"expected ", tests_[0].display()}));
    case 2:
      return in_->error(concat({"expected ", tests_[0].display(), " or ", tests_[1].display()}));
    default: {
      std::string joined;
      // Three or more tests are listed in the order held, as in "expected one of: identifier,
      // lifetime, literal".
      for (size_t i = 0; i < tests_.size(); ++i) {
        if (i > 0) {
          joined += ", ";
        }
        joined += tests_[i].display();
      }
      return in_->error(concat({"expected one of: ", joined}));
    }
  }
}

}  // namespace vl
