// Identifiers and lifetimes: text with spans.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "tokens/token_stream.h"

namespace vl {

// The text of an identifier. Nearly every identifier is short and is held
// in place, so that copying or moving one copies a few words and calls
// nothing; a longer one is held on the heap. Reads as a std::string_view,
// converts to std::string where one is needed.
class IdentText {
 public:
  IdentText() { std::memset(inline_, 0, sizeof inline_); }
  IdentText(std::string_view text) { init(text); }               // NOLINT: implicit, as a string
  IdentText(const std::string& text) { init(text); }             // NOLINT
  IdentText(const char* text) { init(std::string_view(text)); }  // NOLINT
  IdentText(const IdentText& other) {
    if (other.is_inline()) {
      std::memcpy(inline_, other.inline_, sizeof inline_);
    } else {
      init(other.view());
    }
  }
  IdentText(IdentText&& other) noexcept {
    std::memcpy(inline_, other.inline_, sizeof inline_);
    other.inline_[kInline] = 0;
  }
  auto operator=(const IdentText& other) -> IdentText& {
    if (this != &other) {
      IdentText copy(other);
      *this = std::move(copy);
    }
    return *this;
  }
  auto operator=(IdentText&& other) noexcept -> IdentText& {
    if (this != &other) {
      release();
      std::memcpy(inline_, other.inline_, sizeof inline_);
      other.inline_[kInline] = 0;
    }
    return *this;
  }
  ~IdentText() { release(); }
  // Replaces the text in place.
  void assign(std::string_view text) {
    release();
    init(text);
  }

  auto view() const -> std::string_view {
    return is_inline() ? std::string_view(inline_, static_cast<uint8_t>(inline_[kInline]))
                       : std::string_view(heap_.data, heap_.size);
  }
  operator std::string_view() const { return view(); }          // NOLINT
  operator std::string() const { return std::string(view()); }  // NOLINT
  auto str() const -> std::string { return std::string(view()); }
  auto data() const -> const char* { return view().data(); }
  auto size() const -> size_t { return view().size(); }
  auto empty() const -> bool { return size() == 0; }
  auto operator[](size_t i) const -> char { return view()[i]; }

  friend auto operator==(const IdentText& a, const IdentText& b) -> bool {
    return a.view() == b.view();
  }
  friend auto operator==(const IdentText& a, std::string_view b) -> bool { return a.view() == b; }
  friend auto operator==(const IdentText& a, const std::string& b) -> bool {
    return a.view() == std::string_view(b);
  }
  friend auto operator==(const IdentText& a, const char* b) -> bool {
    return a.view() == std::string_view(b);
  }
  friend auto operator+(std::string_view a, const IdentText& b) -> std::string {
    std::string out(a);
    out += b.view();
    return out;
  }
  friend auto operator+(const IdentText& a, std::string_view b) -> std::string {
    std::string out(a.view());
    out += b;
    return out;
  }

 private:
  // Bytes held in place; the byte after them holds their count, or kOnHeap.
  static constexpr size_t kInline = 23;
  static constexpr char kOnHeap = static_cast<char>(0xFF);

  struct Heap {
    char* data;
    size_t size;
  };

  auto is_inline() const -> bool { return inline_[kInline] != kOnHeap; }

  // Copies `n` bytes, at most kInline, by loads of a fixed size (which
  // compile to moves, where a call to memcpy would cost more than the copy);
  // the loads overlap and never reach past `from + n`.
  static void copy_short(char* to, const char* from, size_t n) {
    if (n >= 8) {
      for (size_t i = 0; i + 8 < n; i += 8) {
        std::memcpy(to + i, from + i, 8);
      }
      std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    }
  }

  void init(std::string_view text) {
    std::memset(inline_, 0, sizeof inline_);
    if (text.size() <= kInline) {
      copy_short(inline_, text.data(), text.size());
      inline_[kInline] = static_cast<char>(text.size());
      return;
    }
    char* data = new char[text.size()];
    std::memcpy(data, text.data(), text.size());
    heap_ = Heap{data, text.size()};
    inline_[kInline] = kOnHeap;
  }
  void release() {
    if (!is_inline()) {
      delete[] heap_.data;
      inline_[kInline] = 0;
    }
  }

  union {
    char inline_[kInline + 1];
    Heap heap_;
  };
};

// An identifier as written, `r#` prefix kept for raw identifiers.
struct Ident {
  IdentText text;
  Span span;

  auto is_raw() const -> bool { return text.size() > 2 && text[0] == 'r' && text[1] == '#'; }
  // The name without a raw prefix.
  auto unraw() const -> std::string_view {
    std::string_view t = text.view();
    return is_raw() ? t.substr(2) : t;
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
