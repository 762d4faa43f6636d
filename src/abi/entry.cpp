#include <array>
#include <cstddef>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "abi/expand.h"
#include "lib/entry.h"
#include "parse/error.h"
#include "util/decimal.h"
#include "util/portability.h"

namespace vl {
namespace {

// Records cross the boundary without conversion, so both structs need the same size and field
// offsets. A change to one of them alone stops the build here.
static_assert(sizeof(VlToken) == sizeof(Token));
static_assert(offsetof(VlToken, kind) == offsetof(Token, kind));
static_assert(offsetof(VlToken, spacing) == offsetof(Token, spacing));
static_assert(offsetof(VlToken, delim) == offsetof(Token, delim));
static_assert(offsetof(VlToken, ch) == offsetof(Token, ch));
static_assert(offsetof(VlToken, span) == offsetof(Token, span));
static_assert(offsetof(VlToken, group_span) == offsetof(Token, group_span));
static_assert(offsetof(VlToken, text_begin) == offsetof(Token, text_begin));
static_assert(offsetof(VlToken, text_len) == offsetof(Token, text_len));
static_assert(offsetof(VlToken, source) == offsetof(Token, source));
static_assert(offsetof(VlToken, match) == offsetof(Token, match));
static_assert(VL_NO_INDEX == kNoIndex);

// The derive's result, handed over whole: the records and the text arena
// are the stream's own.
struct OwnedOutput : VlOutput {
  // The base's pointers refer into this stream, so it must not change once to_output has set them.
  TokenStream stream;
};

// Prebuilt compile errors for when no output can be allocated.
constexpr auto fallback_record(uint8_t kind, uint32_t ch, uint8_t spacing, uint32_t text_begin,
                               uint32_t text_len, uint32_t match) -> VlToken {
  // Spans are 0, the call site, and source is VL_NO_INDEX, as these tokens copy nothing. The brace
  // delimiter matters only for the open and close records.
  return VlToken{kind, spacing,    VL_DELIM_BRACE, 0,           ch,   0,
                 0,    text_begin, text_len,       VL_NO_INDEX, match};
}

constexpr char kFallbackText[] =
    "corecompile_error"
    "vorlin-derive: internal error: out of memory"
    "vorlin-derive: internal error: unexpected exception";
// `core` takes 4 bytes and `compile_error` 13, so the first message starts at 17 and the second at
// 17 + 44 = 61. The assertion checks the end: 61 + 51 + 1 for the null byte is 113.
constexpr uint32_t kOomBegin = 17;
constexpr uint32_t kOomLen = 44;
constexpr uint32_t kUnexpectedBegin = kOomBegin + kOomLen;
constexpr uint32_t kUnexpectedLen = 51;
static_assert(kUnexpectedBegin + kUnexpectedLen + 1 == sizeof(kFallbackText));

constexpr auto fallback_tokens(uint32_t message_begin, uint32_t message_len) {
  // A function cannot return a bare array, hence the wrapper.
  struct Records {
    VlToken r[10];
  };
  // Spells `::core::compile_error!{ "message" }`. The open record at index 7 and the close at
  // index 9 name each other in match, so inserting a record means renumbering both.
  return Records{{
      fallback_record(VL_TOKEN_PUNCT, ':', VL_SPACING_JOINT, 0, 0, VL_NO_INDEX),
      fallback_record(VL_TOKEN_PUNCT, ':', VL_SPACING_ALONE, 0, 0, VL_NO_INDEX),
      fallback_record(VL_TOKEN_IDENT, 0, 0, 0, 4, VL_NO_INDEX),
      fallback_record(VL_TOKEN_PUNCT, ':', VL_SPACING_JOINT, 0, 0, VL_NO_INDEX),
      fallback_record(VL_TOKEN_PUNCT, ':', VL_SPACING_ALONE, 0, 0, VL_NO_INDEX),
      fallback_record(VL_TOKEN_IDENT, 0, 0, 4, 13, VL_NO_INDEX),
      fallback_record(VL_TOKEN_PUNCT, '!', VL_SPACING_ALONE, 0, 0, VL_NO_INDEX),
      fallback_record(VL_TOKEN_OPEN, 0, 0, 0, 0, 9),
      fallback_record(VL_TOKEN_STR_VALUE, 0, 0, message_begin, message_len, VL_NO_INDEX),
      fallback_record(VL_TOKEN_CLOSE, 0, 0, 0, 0, 7),
  }};
}

constexpr auto kOomTokens = fallback_tokens(kOomBegin, kOomLen);
constexpr auto kUnexpectedTokens = fallback_tokens(kUnexpectedBegin, kUnexpectedLen);
// Built at compile time, so returning one needs no memory. The false at the end is the owned flag,
// which keeps vl_output_free from deleting a constant.
constexpr VlOutput kOutOfMemory{kOomTokens.r, 10, kFallbackText, sizeof(kFallbackText) - 1, false};
constexpr VlOutput kUnexpected{kUnexpectedTokens.r, 10, kFallbackText, sizeof(kFallbackText) - 1,
                               false};

// The cast only fits the C signature; the object is constant and must not be written through the
// result.
auto prebuilt(const VlOutput& out) -> VlOutput* { return const_cast<VlOutput*>(&out); }

// The punctuation characters of Rust tokens, one bit per ASCII character.
constexpr auto punct_table() -> std::array<uint64_t, 2> {
  std::array<uint64_t, 2> bits{};
  for (char c : std::string_view("=<>!~+-*/%^&|@.,;:#$?'")) {
    auto u = static_cast<unsigned>(c);
    // `<` is 60, so bit 60 of word 0; `|` is 124, so bit 60 of word 1.
    bits[u / 64] |= uint64_t{1} << (u % 64);
  }
  return bits;
}
constexpr std::array<uint64_t, 2> kPunct = punct_table();

auto valid_punct(uint32_t ch) -> bool {
  // The range test comes first, as a larger character would index past the two words.
  return ch < 128 && ((kPunct[ch / 64] >> (ch % 64)) & 1) != 0;
}

// Input token indices by span id, kNoIndex where none. An ordinary item's
// table fits inline, so that loading allocates nothing beyond the records.
class SpanTable {
 public:
  SpanTable() = default;
  SpanTable(const SpanTable&) = delete;
  auto operator=(const SpanTable&) -> SpanTable& = delete;
  ~SpanTable() { delete[] heap_; }

  auto size() const -> size_t { return size_; }
  auto operator[](size_t i) const -> uint32_t { return data_[i]; }
  auto operator[](size_t i) -> uint32_t& { return data_[i]; }
  // `n` entries, all kNoIndex.
  void assign(size_t n) {
    size_ = 0;
    resize(n);
  }
  // Grows to `n` entries, the new ones kNoIndex.
  void resize(size_t n) {
    if (n <= kInline && data_ == inline_) {
      for (size_t i = size_; i < n; ++i) {
        inline_[i] = kNoIndex;
      }
    } else {
      // A new block: the entries so far, then kNoIndex.
      auto* grown = new uint32_t[n];
      const size_t kept = size_ < n ? size_ : n;
      std::memcpy(grown, data_, kept * sizeof(uint32_t));
      for (size_t i = kept; i < n; ++i) {
        grown[i] = kNoIndex;
      }
      delete[] heap_;
      heap_ = grown;
      data_ = heap_;
    }
    size_ = n;
  }

 private:
  static constexpr size_t kInline = 4096;
  uint32_t inline_[kInline];
  uint32_t* heap_ = nullptr;
  uint32_t* data_ = inline_;
  size_t size_ = 0;
};

// The input as a token stream, with the index of the input identifier or
// literal that carries each span id.
struct Loaded {
  TokenStream tokens;
  SpanTable by_span_id;
};

// `n` in decimal.
auto decimal(uint64_t n) -> std::string {
  char digits[kMaxDecimalDigits];
  return std::string(digits, write_decimal(n, digits));
}

// The fault of input record `i`.
VL_COLD VL_NOINLINE auto record_fault(uint32_t i, std::string_view what) -> std::string {
  return concat({"token ", decimal(i), ": ", what});
}

// Checks and loads the records; returns the fault for malformed input.
auto load(const VlInput* in, Loaded& out) -> std::optional<std::string> {
  if (in == nullptr) {
    return "no input";
  }
  if ((in->len != 0 && in->tokens == nullptr) || (in->text_len != 0 && in->text == nullptr)) {
    return "null token or text array";
  }
  if (in->len >= kNoIndex || in->text_len > UINT32_MAX) {
    return "input too large";
  }
  std::string_view text(in->text_len == 0 ? "" : in->text, in->text_len);
  auto n = static_cast<uint32_t>(in->len);
  out.tokens.reserve(n, 0);
  out.tokens.set_arena(text);
  // The bridge numbers spans densely, one id per token and two more per
  // group, so the table rarely grows; ids beyond the bound get no copy.
  const uint64_t bound = uint64_t{n} * 4 + 64;
  SpanTable& table = out.by_span_id;
  table.assign(static_cast<size_t>(n) + n / 2 + 2);
  const VlToken* records = in->tokens;
  const uint64_t text_size = text.size();
  for (uint32_t i = 0; i < n; ++i) {
    const VlToken& r = records[i];
    switch (r.kind) {
      case VL_TOKEN_IDENT:
      case VL_TOKEN_LITERAL: {
        if (r.text_len == 0 || uint64_t{r.text_begin} + r.text_len > text_size) {
          return record_fault(i, "text out of range");
        }
        const Span span{r.span};
        const uint32_t id = span.id();
        if (!span.resolves_at_call_site() && id != 0 && id < bound) {
          if (id >= table.size()) {
            const uint64_t grown = 2 * uint64_t{id} + 1;
            table.resize(static_cast<size_t>(grown < bound ? grown : bound));
          }
          table[id] = i;
        }
        break;
      }
      case VL_TOKEN_PUNCT:
        if (!valid_punct(r.ch) || r.spacing > VL_SPACING_JOINT) {
          return record_fault(i, "bad punctuation");
        }
        break;
      case VL_TOKEN_OPEN:
      case VL_TOKEN_CLOSE:
        if (r.delim > VL_DELIM_NONE) {
          return record_fault(i, "bad delimiter");
        }
        break;
      default:
        return record_fault(i, "bad kind");
    }
  }
  if (!out.tokens.load_records(records, n)) {
    return "unbalanced groups";
  }
  return std::nullopt;
}

// The output records; identifiers and literals that repeat an input token
// at its own span name that token as their source, so that the bridge
// copies it instead of rebuilding it.
auto to_output(TokenStream&& ts, const Loaded* input) -> VlOutput* {
  auto* out = new OwnedOutput();
  // Moved into its final place before any pointer is taken, so the pointers refer to the stored
  // stream.
  out->stream = std::move(ts);
  TokenStream& result = out->stream;
  const uint32_t n = result.size();
  // Without an input the size is 0 and the loop does not run, which is how internal errors skip
  // the matching.
  const uint32_t table = input == nullptr ? 0 : static_cast<uint32_t>(input->by_span_id.size());
  const Token* records = result.tokens().data();
  const char* text = result.text().data();
  for (uint32_t i = 0; i < n && table != 0; ++i) {
    const Token& t = records[i];
    const uint32_t id = t.span.id();
    // Fixed tokens are on the call site, id 0, which copies nothing.
    if (id == 0 || id >= table || (t.kind != TokenKind::Ident && t.kind != TokenKind::Literal) ||
        t.span.resolves_at_call_site()) {
      continue;
    }
    const uint32_t k = input->by_span_id[id];
    if (k == kNoIndex) {
      continue;
    }
    const Token& from = input->tokens[k];
    // A span alone is not proof: the derive may place other text at an input token's span. Lengths
    // are compared first, so memcmp stays within both texts.
    if (from.kind == t.kind && from.text_len == t.text_len &&
        std::memcmp(input->tokens.text().data() + from.text_begin, text + t.text_begin,
                    t.text_len) == 0) {
      result.set_source(i, k);
    }
  }
  // Token and VlToken share their layout (checked above); the bridge reads
  // the records as VlToken.
  out->tokens = reinterpret_cast<const VlToken*>(result.tokens().data());
  out->len = n;
  out->text = result.text().data();
  out->text_len = result.text().size();
  out->owned = true;
  return out;
}

auto internal_error(std::string message) -> VlOutput* {
  try {
    SpannedError err{concat({"vorlin-derive: internal error: ", message}), Span::call_site(),
                     Span::call_site()};
    return to_output(render_compile_error(err), nullptr);
  } catch (...) {
    return prebuilt(kOutOfMemory);
  }
}

auto check_message(const InternalError& e) -> std::string {
  std::string_view file = e.file == nullptr ? "?" : e.file;
  if (auto at = file.rfind("src/"); at != std::string_view::npos) {
    file.remove_prefix(at);
  }
  return concat({"check `", e.what == nullptr ? "?" : e.what, "` failed at ", file, ":",
                 decimal(static_cast<uint64_t>(e.line)),
                 "; please report this with the item that triggered it"});
}

}  // namespace

auto expand_records(const VlInput* input, DeriveFn derive) noexcept -> VlOutput* {
  try {
    Loaded loaded;
    if (auto fault = load(input, loaded)) {
      return internal_error(concat({"malformed token records (", *fault, ")"}));
    }
    TokenStream result = derive(loaded.tokens);
    return to_output(std::move(result), &loaded);
  } catch (const InternalError& e) {
    try {
      return internal_error(check_message(e));
    } catch (...) {
      return prebuilt(kOutOfMemory);
    }
  } catch (const std::bad_alloc&) {
    return prebuilt(kOutOfMemory);
  } catch (...) {
    return prebuilt(kUnexpected);
  }
}

}  // namespace vl

extern "C" {

VlOutput* vl_expand(const VlInput* input) { return vl::expand_records(input, &vl::vl_derive); }

VlOutput* vl_echo(const VlInput* input) {
  // Returns a copy of the stream; a lambda without captures converts to the plain function
  // pointer.
  return vl::expand_records(input, [](const vl::TokenStream& ts) { return ts; });
}

// The pointer belongs to the output and is valid until vl_output_free. A null output gives null
// and length 0, and len itself may be null.
const VlToken* vl_output_tokens(const VlOutput* output, size_t* len) {
  if (len != nullptr) {
    *len = output == nullptr ? 0 : output->len;
  }
  return output == nullptr ? nullptr : output->tokens;
}

const char* vl_output_text(const VlOutput* output, size_t* len) {
  if (len != nullptr) {
    *len = output == nullptr ? 0 : output->text_len;
  }
  return output == nullptr ? nullptr : output->text;
}

void vl_output_free(VlOutput* output) {
  if (output != nullptr && output->owned) {
    // Only to_output sets owned, and it creates an OwnedOutput, so the downcast holds. Deleting by
    // that type also destroys the stream.
    delete static_cast<vl::OwnedOutput*>(output);
  }
}

}  // extern "C"
