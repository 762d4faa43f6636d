/*
 * Stores tokens in one flat array and their texts in one arena, addressed by offset so that either
 * buffer can move when it grows. Groups are linked by index: openings still waiting for their
 * close form a chain through `match`, headed by `innermost_open_`, and a close takes the head off
 * and makes the pair point at each other. Tokens come in singly, from fixed records, from a range
 * of a stream, or in bulk beside a borrowed arena, which is copied out before it grows.
 */
#include "tokens/token_stream.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace vl {

namespace {

constexpr auto larger(size_t a, size_t b) -> size_t { return a > b ? a : b; }

}  // namespace

// Streams start with room for a typical item's share of tokens and text, so
// that the many small streams of a derive do not grow through 1, 2, 4, ...
constexpr size_t kFirstTokens = 16;
constexpr size_t kFirstText = 128;

// FlatBuffer moves its elements with realloc and memcpy and runs no destructors, which is valid
// just for such types.
static_assert(std::is_trivially_copyable_v<Token> && std::is_trivially_destructible_v<Token>);

namespace {

// Identifier, literal and string value records point into the arena.
inline auto has_text(const Token& t) -> bool {
  // Bits 0, 2 and 5 are set, so a Punct (1) or an Open (3) tests as zero.
  constexpr unsigned kWithText = 1U << static_cast<unsigned>(TokenKind::Ident) |
                                 1U << static_cast<unsigned>(TokenKind::Literal) |
                                 1U << static_cast<unsigned>(TokenKind::StrValue);
  return ((kWithText >> static_cast<unsigned>(t.kind)) & 1U) != 0;
}

}  // namespace

template <class T>
void FlatBuffer<T>::reserve(size_t n) {
  if (n <= capacity_) {
    return;
  }
  size_t capacity = larger(n, capacity_ * 2);
  // Token and char are trivially copyable implicit-lifetime types, so the
  // elements may live in, and move with, malloc'd memory; realloc often
  // grows a buffer in place.
  void* data = std::realloc(data_, capacity * sizeof(T));
  // A failed realloc leaves the old block alone, so the buffer is still intact when this throws.
  if (data == nullptr) {
    throw std::bad_alloc();
  }
  data_ = static_cast<T*>(data);
  capacity_ = capacity;
}

template <class T>
void FlatBuffer<T>::assign(const FlatBuffer& other) {
  if (other.size_ > capacity_) {
    void* data = std::malloc(other.size_ * sizeof(T));
    if (data == nullptr) {
      throw std::bad_alloc();
    }
    // The old block goes after the new one is secured, so a failed allocation leaves the contents
    // unchanged.
    release();
    data_ = static_cast<T*>(data);
    capacity_ = other.size_;
  }
  // An empty source may have a null pointer, which memcpy must not get even for zero bytes.
  if (other.size_ != 0) {
    std::memcpy(static_cast<void*>(data_), other.data_, other.size_ * sizeof(T));
  }
  size_ = other.size_;
}

template <class T>
void FlatBuffer<T>::release() noexcept {
  std::free(data_);
  data_ = nullptr;
  capacity_ = 0;
}

// The member templates are defined in this source file, so the element types used elsewhere are
// instantiated here.
template class FlatBuffer<Token>;
template class FlatBuffer<char>;

// Inline: every group opened or closed in this file comes through here.
inline void TokenStream::link_open(uint32_t index, Span close) {
  // While a group is open, `match` holds the index of the enclosing open group and `ch` the span
  // handle for its close. With groups opened at 0 and 3, token 3 has match 0; closing at 5 makes 0
  // the innermost again and pairs 3 with 5.
  Token& o = tokens_[index];
  o.match = innermost_open_;
  o.ch = close.handle;
  innermost_open_ = index;
}

inline void TokenStream::link_close(uint32_t index) {
  const uint32_t open_index = innermost_open_;
  Token& o = tokens_[open_index];
  Token& t = tokens_[index];
  // Must be read before the next line overwrites the chain link with the index of the close.
  innermost_open_ = o.match;
  o.match = index;
  o.ch = 0;
  t.delim = o.delim;
  t.group_span = o.group_span;
  t.match = open_index;
}

void TokenStream::grow_tokens(size_t more) {
  tokens_.reserve(larger(kFirstTokens, larger(tokens_.size() + more, tokens_.capacity() * 2)));
}

// Makes room for `s` and returns the view to copy from: growth can move the arena, so a view into
// it is rebuilt at the same offset.
auto TokenStream::grow_text(std::string_view s) -> std::string_view {
  // `s` may lie in this arena, when a stream appends a part of itself.
  const auto arena = reinterpret_cast<uintptr_t>(text_.data());
  const auto from = reinterpret_cast<uintptr_t>(s.data());
  const bool inside = arena != 0 && from >= arena && from < arena + text_.size();
  reserve_text(larger(kFirstText, larger(text_.size() + s.size(), text_.capacity() * 2)));
  return inside ? std::string_view(text_.data() + (from - arena), s.size()) : s;
}

void TokenStream::reserve_text(size_t n) {
  if (!text_borrowed_) {
    text_.reserve(n);
    return;
  }
  FlatBuffer<char> own;
  // Borrowed memory must not reach realloc, so the text moves to a buffer of the stream's own, at
  // least as large as the text even if `n` is smaller.
  own.reserve(larger(n, text_.size()));
  if (!text_.empty()) {
    std::memcpy(own.extend(text_.size()), text_.data(), text_.size());
  }
  disown_text();
  text_ = std::move(own);
}

void TokenStream::set_arena(std::string_view arena) {
  disown_text();
  text_ = FlatBuffer<char>();
  text_.adopt(arena.data(), arena.size());
  text_borrowed_ = true;
}

void TokenStream::punct(char ch, Spacing spacing, Span span) {
  Token t;
  t.kind = TokenKind::Punct;
  // Without this cast, a byte above 0x7F would sign-extend where char is signed: 0xE9 would become
  // 0xFFFFFFE9.
  t.ch = static_cast<unsigned char>(ch);
  t.spacing = spacing;
  t.span = span;
  push(t);
}

void TokenStream::lifetime(std::string_view name, Span apostrophe, Span ident_span) {
  punct('\'', Spacing::Joint, apostrophe);
  ident(name, ident_span);
}

void TokenStream::literal(std::string_view text, Span span) {
  push_text(TokenKind::Literal, text, span);
}

void TokenStream::string_value(std::string_view value, Span span) {
  push_text(TokenKind::StrValue, value, span);
}

void TokenStream::open(Delim delim, const GroupSpans& spans) {
  Token t;
  t.kind = TokenKind::Open;
  t.delim = delim;
  t.span = spans.open;
  t.group_span = spans.whole;
  push(t);
  link_open(size() - 1, spans.close);
}

// Reuses the close span that link_open parked in `ch`; a group must be open.
void TokenStream::close() { close(Span{tokens_[innermost_open_].ch}); }

void TokenStream::close(Span close_span) {
  Token t;
  t.kind = TokenKind::Close;
  t.span = close_span;
  push(t);
  link_close(size() - 1);
}

// `text` holds the records' texts end to end, and `value` is a length for those records but the
// character for a Punct. With lengths 4 and 3 and the text added at 100, the tokens begin at 100
// and 104.
void TokenStream::append_fixed(std::span<const FixedRecord> records, std::string_view text,
                               Span span) {
  const size_t n = records.size();
  if (tokens_.capacity() - tokens_.size() < n) {
    grow_tokens(n);
  }
  const uint32_t first = size();
  uint32_t at = text.empty() ? 0 : add_text(text);
  Token* to = tokens_.extend(n);
  for (size_t i = 0; i < n; ++i) {
    const FixedRecord& r = records[i];
    Token& t = to[i];
    t = Token{};
    t.kind = r.kind;
    t.span = span;
    switch (r.kind) {
      case TokenKind::Punct:
        t.ch = r.value;
        t.spacing = r.spacing;
        break;
      case TokenKind::Open:
        t.delim = r.delim;
        t.group_span = span;
        link_open(first + static_cast<uint32_t>(i), span);
        break;
      case TokenKind::Close:
        link_close(first + static_cast<uint32_t>(i));
        break;
      default:
        t.text_begin = at;
        t.text_len = r.value;
        at += r.value;
        break;
    }
  }
}

// Copies tokens [begin, end), which should hold whole groups, since `innermost_open_` is not
// updated here.
void TokenStream::append(const TokenStream& other, uint32_t begin, uint32_t end) {
  if (begin >= end) {
    return;
  }
  const uint32_t n = end - begin;
  if (tokens_.capacity() - tokens_.size() < n) {
    grow_tokens(n);
  }
  // Signed, as the range may move down: from begin 10 to size 4 the shift is -6, and a match of 15
  // becomes 9.
  const auto shift = static_cast<int64_t>(size()) - static_cast<int64_t>(begin);
  // After the growth: `other` may be this stream.
  const Token* from = other.tokens_.data() + begin;
  Token* to = tokens_.extend(n);
  std::memcpy(static_cast<void*>(to), from, size_t{n} * sizeof(Token));
  // The texts of the range, when they lie one after another in the arena (as
  // a stream's own appends leave them, and a whole stream), move in one
  // piece; otherwise one by one.
  uint32_t text_begin = kNoIndex;
  uint32_t text_end = 0;
  bool in_order = true;
  for (uint32_t i = 0; i < n; ++i) {
    Token& t = to[i];
    if (t.match != kNoIndex) {
      t.match = static_cast<uint32_t>(static_cast<int64_t>(t.match) + shift);
    }
    if (has_text(t)) {
      if (text_begin == kNoIndex) {
        text_begin = t.text_begin;
      } else if (t.text_begin != text_end) {
        in_order = false;
      }
      text_end = t.text_begin + t.text_len;
    }
  }
  if (text_begin == kNoIndex) {
    return;
  }
  if (in_order) {
    const uint32_t base = add_text(other.text().substr(text_begin, text_end - text_begin));
    for (uint32_t i = 0; i < n; ++i) {
      if (has_text(to[i])) {
        // Keeps the offset within the piece: with the range's text starting at 40 and copied to
        // 200, a token at 45 goes to 205.
        to[i].text_begin = to[i].text_begin - text_begin + base;
      }
    }
    return;
  }
  for (uint32_t i = 0; i < n; ++i) {
    if (has_text(to[i])) {
      // text_of needs the offset into the other arena, so it runs before the assignment replaces
      // it.
      to[i].text_begin = add_text(other.text_of(to[i]));
    }
  }
}

void TokenStream::push_raw(const Token& raw, std::string_view text) {
  Token t = raw;
  // The index belongs to the sequence the token came from and means nothing here.
  t.match = kNoIndex;
  if (has_text(t)) {
    t.text_begin = add_text(text);
    t.text_len = static_cast<uint32_t>(text.size());
  } else {
    t.text_begin = 0;
    t.text_len = 0;
  }
  push(t);
}

// Copies records laid out as Token and rebuilds their group links. Text records keep their
// offsets, so this stream's arena must already hold their text. Returns false on unbalanced
// groups, with the copied records left in the stream.
auto TokenStream::load_records(const void* records, uint32_t count) -> bool {
  const uint32_t first = size();
  Token* to = tokens_.extend(count);
  if (count != 0) {
    std::memcpy(static_cast<void*>(to), records, size_t{count} * sizeof(Token));
  }
  const uint32_t open_before = innermost_open_;
  for (uint32_t i = 0; i < count; ++i) {
    Token& t = to[i];
    t.match = kNoIndex;
    t.source = kNoIndex;
    if (has_text(t)) {
      continue;
    }
    t.text_begin = 0;
    t.text_len = 0;
    if (t.kind == TokenKind::Open) {
      link_open(first + i, t.span);
    } else if (t.kind == TokenKind::Close) {
      // A close may not reach a group opened before this call, and its delimiter must agree: `( [
      // )` fails here, as the paren meets the bracket.
      if (innermost_open_ == open_before || tokens_[innermost_open_].delim != t.delim) {
        return false;
      }
      link_close(first + i);
    }
  }
  // Catches groups left open, such as a lone `(`.
  return innermost_open_ == open_before;
}

}  // namespace vl
