// Checks that every fuzz target applies to the derive's output: well-formed
// records, one compile error or one impl, spans taken from the input or the
// call site, and the same bytes for the same input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "lib/entry.h"
#include "tokens/token_stream.h"
#include "vl/abi.h"

namespace vl::fuzz {

[[noreturn]] inline void fail(const char* what, const TokenStream& out) {
  std::string text = to_text(out);
  std::fprintf(stderr, "invariant violated: %s\noutput (%u records): %s\n", what, out.size(), text.c_str());
  std::abort();
}

#define VL_FUZZ_EXPECT(cond, out)                 \
  do {                                            \
    if (!(cond)) {                                \
      ::vl::fuzz::fail(#cond, (out));             \
    }                                             \
  } while (0)

// Span ids that the input's records carry, the call site included.
inline auto input_span_ids(const TokenStream& in) -> std::unordered_set<uint32_t> {
  std::unordered_set<uint32_t> ids{0};
  for (const Token& t : in.tokens()) {
    ids.insert(t.span.id());
    if (t.kind == TokenKind::Open || t.kind == TokenKind::Close) {
      ids.insert(t.group_span.id());
    }
  }
  return ids;
}

inline auto is_punct(const Token& t, char ch, Spacing spacing) -> bool {
  return t.kind == TokenKind::Punct && t.ch == static_cast<uint32_t>(ch) && t.spacing == spacing;
}

inline auto is_ident(const TokenStream& ts, uint32_t i, std::string_view text) -> bool {
  return ts[i].kind == TokenKind::Ident && ts.text_of(i) == text;
}

// `:: core :: compile_error ! { "message" }`: ten records, eight trees.
inline auto is_compile_error(const TokenStream& out) -> bool {
  if (out.size() != 10) {
    return false;
  }
  Span start = out[0].span;
  for (uint32_t i = 0; i < 7; ++i) {
    if (out[i].span != start) {
      return false;
    }
  }
  const Token& open = out[7];
  const Token& lit = out[8];
  const Token& close = out[9];
  return is_punct(out[0], ':', Spacing::Joint) && is_punct(out[1], ':', Spacing::Alone) &&
         is_ident(out, 2, "core") && is_punct(out[3], ':', Spacing::Joint) &&
         is_punct(out[4], ':', Spacing::Alone) && is_ident(out, 5, "compile_error") &&
         is_punct(out[6], '!', Spacing::Alone) && open.kind == TokenKind::Open && open.delim == Delim::Brace &&
         open.match == 9 && lit.kind == TokenKind::StrValue && close.kind == TokenKind::Close &&
         close.delim == Delim::Brace && close.match == 7 && lit.span == open.span && close.span == open.span &&
         open.group_span == open.span && close.group_span == open.span;
}

inline auto compile_error_message(const TokenStream& out) -> std::string_view { return out.text_of(8); }

// Records are well formed: groups matched both ways, texts inside the arena,
// punctuation one printable character.
inline void check_records(const TokenStream& out) {
  std::vector<uint32_t> open;
  for (uint32_t i = 0; i < out.size(); ++i) {
    const Token& t = out[i];
    switch (t.kind) {
      case TokenKind::Ident:
      case TokenKind::Literal:
        VL_FUZZ_EXPECT(t.text_len > 0, out);
        [[fallthrough]];
      case TokenKind::StrValue:
        VL_FUZZ_EXPECT(uint64_t{t.text_begin} + t.text_len <= out.text().size(), out);
        break;
      case TokenKind::Punct:
        VL_FUZZ_EXPECT(t.ch > ' ' && t.ch < 127, out);
        VL_FUZZ_EXPECT(t.spacing == Spacing::Alone || t.spacing == Spacing::Joint, out);
        break;
      case TokenKind::Open:
        VL_FUZZ_EXPECT(t.delim <= Delim::None, out);
        open.push_back(i);
        break;
      case TokenKind::Close:
        VL_FUZZ_EXPECT(!open.empty(), out);
        VL_FUZZ_EXPECT(t.match == open.back() && out[open.back()].match == i, out);
        VL_FUZZ_EXPECT(out[open.back()].delim == t.delim, out);
        open.pop_back();
        break;
      default:
        fail("unknown token kind", out);
    }
  }
  VL_FUZZ_EXPECT(open.empty(), out);
}

// The output is one compile error or one impl item, never both, and every
// span comes from the input or is the call site.
inline void check_output(const TokenStream& in, const TokenStream& out) {
  check_records(out);
  VL_FUZZ_EXPECT(!out.empty(), out);
  if (!is_compile_error(out)) {
    VL_FUZZ_EXPECT(is_ident(out, 0, "impl"), out);
    const Token& last = out[out.size() - 1];
    VL_FUZZ_EXPECT(last.kind == TokenKind::Close && last.delim == Delim::Brace, out);
    uint32_t depth = 0;
    for (uint32_t i = 0; i < out.size(); ++i) {
      const Token& t = out[i];
      VL_FUZZ_EXPECT(t.kind != TokenKind::StrValue, out);
      if (t.kind == TokenKind::Open) {
        ++depth;
      } else if (t.kind == TokenKind::Close) {
        --depth;
      } else if (depth == 0) {
        VL_FUZZ_EXPECT(!is_ident(out, i, "compile_error"), out);
      }
    }
  }
  auto ids = input_span_ids(in);
  for (const Token& t : out.tokens()) {
    VL_FUZZ_EXPECT(ids.count(t.span.id()) == 1, out);
    if (t.kind == TokenKind::Open || t.kind == TokenKind::Close) {
      VL_FUZZ_EXPECT(ids.count(t.group_span.id()) == 1, out);
    }
  }
}

// Byte-identical token records and text arena.
inline auto identical(const TokenStream& a, const TokenStream& b) -> bool {
  return a.size() == b.size() && a.text() == b.text() &&
         (a.empty() || std::memcmp(a.tokens().data(), b.tokens().data(), a.size() * sizeof(Token)) == 0);
}

// Runs the derive twice on `in`, checks both results and returns the first.
inline auto derive_checked(const TokenStream& in) -> TokenStream {
  TokenStream first = vl_derive(in);
  TokenStream second = vl_derive(in);
  check_output(in, first);
  VL_FUZZ_EXPECT(identical(first, second), first);
  return first;
}

// The same input through the C boundary gives the derive's records, with
// `source` pointing only at input tokens of the same kind and text.
inline void check_c_boundary(const TokenStream& in, const TokenStream& derived) {
  VlInput input{reinterpret_cast<const VlToken*>(in.tokens().data()), in.size(), in.text().data(),
                in.text().size()};
  VlOutput* output = vl_expand(&input);
  size_t len = 0;
  size_t text_len = 0;
  const VlToken* records = vl_output_tokens(output, &len);
  const char* text = vl_output_text(output, &text_len);
  VL_FUZZ_EXPECT(len == derived.size(), derived);
  for (size_t i = 0; i < len; ++i) {
    VlToken r = records[i];
    const Token& t = derived[static_cast<uint32_t>(i)];
    if (r.source != VL_NO_INDEX) {
      VL_FUZZ_EXPECT(r.source < in.size(), derived);
      const Token& src = in[r.source];
      VL_FUZZ_EXPECT(static_cast<uint8_t>(src.kind) == r.kind && src.span.handle == r.span, derived);
      VL_FUZZ_EXPECT(in.text_of(src) == std::string_view(text + r.text_begin, r.text_len), derived);
    }
    r.source = t.source;
    VL_FUZZ_EXPECT(std::memcmp(&r, &t, sizeof r) == 0, derived);
    if (t.kind == TokenKind::Ident || t.kind == TokenKind::Literal || t.kind == TokenKind::StrValue) {
      VL_FUZZ_EXPECT(uint64_t{r.text_begin} + r.text_len <= text_len, derived);
      VL_FUZZ_EXPECT(derived.text_of(t) == std::string_view(text + r.text_begin, r.text_len), derived);
    }
  }
  vl_output_free(output);
}

}  // namespace vl::fuzz
