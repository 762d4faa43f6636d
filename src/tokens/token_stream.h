// An owning flat sequence of token records with a text arena.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tokens/token.h"

namespace vl {

// Group delimiter spans as parsed: the opening and closing delimiter and the
// whole group.
struct GroupSpans {
  Span open;
  Span close;
  Span whole;
  friend auto operator==(const GroupSpans&, const GroupSpans&) -> bool = default;

  static auto at(Span s) -> GroupSpans { return GroupSpans{s, s, s}; }
};

// A group's content, as a stream of type S, and the group's spans.
template <class S>
struct Grouped {
  S first;
  GroupSpans second;
};

// A token of fixed text, built ahead of time on the call site: its kind,
// a punctuation's character and spacing or a group's delimiter, and an
// identifier's or literal's text length. The texts of a fixed text's words
// lie one after another. A closing record takes its delimiter from the
// group it closes.
struct FixedRecord {
  TokenKind kind = TokenKind::Punct;
  Spacing spacing = Spacing::Alone;
  Delim delim = Delim::Paren;
  // Punct: the character. Ident, Literal: the text's length.
  uint8_t value = 0;
};

// Growable storage of trivially copyable elements: token records, or the
// characters of a text arena. A vector's push_back stays a call in builds
// at -O1 and below, and records are pushed by the hundred per item; here
// the common case is a compare and a store.
template <class T>
class FlatBuffer {
 public:
  FlatBuffer() = default;
  FlatBuffer(const FlatBuffer& other) { assign(other); }
  FlatBuffer(FlatBuffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  auto operator=(const FlatBuffer& other) -> FlatBuffer& {
    if (this != &other) {
      assign(other);
    }
    return *this;
  }
  auto operator=(FlatBuffer&& other) noexcept -> FlatBuffer& {
    if (this != &other) {
      release();
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
      capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
  }
  ~FlatBuffer() { release(); }

  auto size() const -> size_t { return size_; }
  auto capacity() const -> size_t { return capacity_; }
  auto empty() const -> bool { return size_ == 0; }
  auto data() const -> const T* { return data_; }
  auto operator[](size_t i) -> T& { return data_[i]; }
  auto operator[](size_t i) const -> const T& { return data_[i]; }
  auto view() const -> std::span<const T> { return {data_, size_}; }

  void push_back(const T& t) {
    if (size_ == capacity_) {
      reserve(size_ + 1);
    }
    data_[size_++] = t;
  }
  // Room for `n` more elements, counted in the size and left for the caller
  // to fill.
  auto extend(size_t n) -> T* {
    if (capacity_ - size_ < n) {
      reserve(size_ + n);
    }
    size_ += n;
    return data_ + (size_ - n);
  }
  // Room for at least `n` elements; grows at least twofold.
  void reserve(size_t n);
  // For an owner that keeps track of whose the elements are: adopt takes
  // `data[0, n)` as the elements of this empty buffer without owning them,
  // and disown lets go of them without freeing. Between the two the owner
  // lets nothing grow, write, assign or free the buffer.
  void adopt(const T* data, size_t n) {
    data_ = const_cast<T*>(data);  // NOLINT(cppcoreguidelines-pro-type-const-cast)
    size_ = n;
    capacity_ = n;
  }
  void disown() noexcept {
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
  }

 private:
  void assign(const FlatBuffer& other);
  void release() noexcept;

  T* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

extern template class FlatBuffer<Token>;
extern template class FlatBuffer<char>;

class TokenStream {
 public:
  TokenStream() = default;
  // A copy owns its text, also when the original reads a borrowed arena.
  TokenStream(const TokenStream& other)
      : tokens_(other.tokens_), text_(other.text_), innermost_open_(other.innermost_open_) {}
  TokenStream(TokenStream&& other) noexcept
      : tokens_(std::move(other.tokens_)),
        text_(std::move(other.text_)),
        innermost_open_(other.innermost_open_),
        text_borrowed_(std::exchange(other.text_borrowed_, false)) {}
  auto operator=(const TokenStream& other) -> TokenStream& {
    if (this != &other) {
      disown_text();
      tokens_ = other.tokens_;
      text_ = other.text_;
      innermost_open_ = other.innermost_open_;
    }
    return *this;
  }
  auto operator=(TokenStream&& other) noexcept -> TokenStream& {
    if (this != &other) {
      disown_text();
      tokens_ = std::move(other.tokens_);
      text_ = std::move(other.text_);
      innermost_open_ = other.innermost_open_;
      text_borrowed_ = std::exchange(other.text_borrowed_, false);
    }
    return *this;
  }
  ~TokenStream() { disown_text(); }

  auto size() const -> uint32_t { return static_cast<uint32_t>(tokens_.size()); }
  auto empty() const -> bool { return tokens_.empty(); }
  auto operator[](uint32_t i) const -> const Token& { return tokens_[i]; }
  auto tokens() const -> std::span<const Token> { return tokens_.view(); }
  auto text() const -> std::string_view { return {text_.data(), text_.size()}; }
  auto text_of(const Token& t) const -> std::string_view {
    return text().substr(t.text_begin, t.text_len);
  }
  auto text_of(uint32_t i) const -> std::string_view { return text_of(tokens_[i]); }

  void reserve(size_t tokens, size_t text) {
    tokens_.reserve(tokens);
    if (text > text_.capacity()) {
      reserve_text(text);
    }
  }

  // Inline, as every identifier the printers write comes through here.
  void ident(std::string_view text, Span span) { push_text(TokenKind::Ident, text, span); }
  // Out of line: punctuation is written from many places, which then share
  // one copy of the push.
  void punct(char ch, Spacing spacing, Span span);
  // A run of joined punctuation, e.g. "::" with one span per character.
  void punct_run(std::string_view op, const Span* spans);
  void punct_run(std::string_view op, Span span);
  // A lifetime: `'` joined to the identifier `name` (without apostrophe).
  void lifetime(std::string_view name, Span apostrophe, Span ident);
  void literal(std::string_view text, Span span);
  // A new string literal holding `value`; escaping happens on output.
  void string_value(std::string_view value, Span span);
  // Opens a group; close it with close(). Groups nest. The closing record
  // takes `spans.close`.
  void open(Delim delim, const GroupSpans& spans);
  void close();
  void close(Span close_span);
  void group(Delim delim, const GroupSpans& spans, const TokenStream& inner);
  // Appends records built ahead of time; every record takes `span`, an
  // opening record also as its group's, and groups open and close as
  // through open() and close().
  void append_fixed(std::span<const FixedRecord> records, std::string_view text, Span span);
  // Appends a copy of tokens [begin, end) of `other` (balanced range).
  void append(const TokenStream& other, uint32_t begin, uint32_t end);
  void append(const TokenStream& other) { append(other, 0, other.size()); }
  // Appends a raw record, copying its text from `other`; used when loading.
  void push_raw(const Token& t, std::string_view text);
  // Loading records whose text lies in one arena: set_arena makes `arena`
  // the text of an empty stream, read in place without a copy (the caller
  // keeps it alive and unchanged for the stream's life; adding text copies
  // it first); load_records appends `count` raw records
  // laid out as Token (those with text checked by the caller to lie inside
  // the arena), copied in one piece, then clears their sources and links
  // their groups. False when groups are unbalanced.
  void set_arena(std::string_view arena);
  auto load_records(const void* records, uint32_t count) -> bool;
  // Fixes `match` on every record; returns false when groups are unbalanced.
  auto link_groups() -> bool;
  // Output: record `i` copies input token `source` verbatim.
  void set_source(uint32_t i, uint32_t source) { tokens_[i].source = source; }

  // Spans of the first and last token, call site when empty.
  auto first_span() const -> Span;
  auto last_span() const -> Span;

  friend auto operator==(const TokenStream& a, const TokenStream& b) -> bool;

 private:
  // Appends `s` to the arena; returns its offset. Inline: every identifier
  // and literal comes through here.
  auto add_text(std::string_view s) -> uint32_t {
    auto begin = static_cast<uint32_t>(text_.size());
    if (text_.capacity() - text_.size() < s.size()) {
      s = grow_text(s);
    }
    if (!s.empty()) {
      std::memcpy(text_.extend(s.size()), s.data(), s.size());
    }
    return begin;
  }
  // Room for `s` more in the arena; returns `s`, moved along with the arena
  // when it lay inside it.
  auto grow_text(std::string_view s) -> std::string_view;
  // Room for `n` bytes of text in an arena of the stream's own.
  void reserve_text(size_t n);
  // Lets go of a borrowed arena without freeing it.
  void disown_text() noexcept {
    if (text_borrowed_) {
      text_.disown();
      text_borrowed_ = false;
    }
  }
  // An identifier, literal or string value record with its text.
  void push_text(TokenKind kind, std::string_view text, Span span) {
    Token t;
    t.kind = kind;
    t.span = span;
    t.text_begin = add_text(text);
    t.text_len = static_cast<uint32_t>(text.size());
    push(t);
  }
  void push(const Token& t) {
    if (tokens_.size() == tokens_.capacity()) {
      grow_tokens(1);
    }
    tokens_.push_back(t);
  }
  void grow_tokens(size_t more);
  // The group links of fixed records appended at `first`.
  // Makes the opening record at `index` the innermost open group, whose
  // closing record will take `close`.
  void link_open(uint32_t index, Span close);
  // Links the closing record at `index` to the innermost open group.
  void link_close(uint32_t index);

  FlatBuffer<Token> tokens_;
  FlatBuffer<char> text_;
  // The innermost group not yet closed, or kNoIndex. Until it closes, an
  // opening record keeps the index of the group around it in `match` and
  // the span its closing record will take in `ch`; the open groups need no
  // storage of their own.
  uint32_t innermost_open_ = kNoIndex;
  // The arena is the caller's (set_arena), never grown, written or freed.
  bool text_borrowed_ = false;
};

// Renders tokens as Rust text: tokens separated by single spaces, except that
// joined punctuation and a lifetime's apostrophe stay attached.
auto to_text(const TokenStream& ts) -> std::string;

// Escapes a string value as the body of a Rust string literal.
auto escape_string(std::string_view value) -> std::string;

}  // namespace vl
