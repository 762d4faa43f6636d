// Arbitrary token records and text at the C boundary: out-of-range texts,
// unbalanced or mismatched groups, unknown kinds and delimiters, characters
// that are no punctuation, identifiers and literals with any text.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "invariants.h"

namespace {

using vl::Token;
using vl::TokenKind;
using vl::TokenStream;

constexpr char kPunct[] = ":;,.<>=!#&'*+-/?@|~^%$";
constexpr const char* kWords[] = {"struct", "enum",  "union", "S",   "T",  "a",     "vorlin", "clone",
                                  "may_borrow", "pub", "where", "impl", "dyn", "for", "r#type", "u8",
                                  "_",      "1",     "\"s\"", "'x'", "1.5e3", "b\"\\x00\"", "r#\"x\"#", ""};

// One record from a few bytes: mostly plausible, sometimes garbage.
auto make_record(FuzzedDataProvider& p, std::string& text, uint32_t index, uint32_t count) -> VlToken {
  VlToken r{};
  // Narrow ranges instead of whole bytes: a random byte would seldom hit one of the few kinds that
  // check_records knows.
  r.kind = p.ConsumeIntegralInRange<uint8_t>(0, 7);
  r.spacing = p.ConsumeIntegralInRange<uint8_t>(0, 2);
  r.delim = p.ConsumeIntegralInRange<uint8_t>(0, 4);
  // The index stops at sizeof - 2 to leave out the terminating NUL: 22 characters make a size of
  // 23 and a last index of 21.
  r.ch = p.ConsumeBool() ? static_cast<uint32_t>(kPunct[p.ConsumeIntegralInRange<size_t>(0, sizeof kPunct - 2)])
                         : p.ConsumeIntegral<uint32_t>();
  // Plausible ids never collide within one input, nor with id 0, the call site. With a count of 3,
  // token spans get 1 to 3 and group spans 4 to 6.
  r.span = p.ConsumeBool() ? vl::Span::from_id(index + 1).handle : p.ConsumeIntegral<uint32_t>();
  r.group_span = p.ConsumeBool() ? vl::Span::from_id(count + index + 1).handle : p.ConsumeIntegral<uint32_t>();
  if (p.ConsumeBool()) {
    std::string word = p.ConsumeBool() ? kWords[p.ConsumeIntegralInRange<size_t>(0, std::size(kWords) - 1)]
                                       : p.ConsumeRandomLengthString(12);
    // The word goes to the end of the arena, so its range is valid whatever is appended later. The
    // other branch picks a range blindly, which may lie partly or wholly outside the text.
    r.text_begin = static_cast<uint32_t>(text.size());
    r.text_len = static_cast<uint32_t>(word.size());
    text += word;
  } else {
    r.text_begin = p.ConsumeIntegral<uint32_t>();
    r.text_len = p.ConsumeIntegralInRange<uint32_t>(0, 64);
  }
  r.source = p.ConsumeBool() ? VL_NO_INDEX : p.ConsumeIntegral<uint32_t>();
  // The upper bound is `count` itself, so a match can point past the last record as well as at a
  // token that is no partner.
  r.match = p.ConsumeBool() ? VL_NO_INDEX : p.ConsumeIntegralInRange<uint32_t>(0, count);
  return r;
}

// The output as a token stream, after checking the raw records against it.
auto load_output(const VlOutput* output, size_t input_len) -> TokenStream {
  size_t len = 0;
  size_t text_len = 0;
  const VlToken* records = vl_output_tokens(output, &len);
  const char* text = vl_output_text(output, &text_len);
  TokenStream out;
  for (size_t i = 0; i < len; ++i) {
    const VlToken& r = records[i];
    std::string_view token_text;
    if (r.kind == VL_TOKEN_IDENT || r.kind == VL_TOKEN_LITERAL || r.kind == VL_TOKEN_STR_VALUE) {
      // Must come before the view below is built, which would otherwise read outside the text. The
      // sum is taken in 64 bits because a begin of 0xFFFFFFFF with a length of 2 would wrap to 1
      // in 32 bits and pass.
      if (uint64_t{r.text_begin} + r.text_len > text_len) {
        vl::fuzz::fail("output text out of range", out);
      }
      token_text = std::string_view(text + r.text_begin, r.text_len);
    }
    if (r.source != VL_NO_INDEX && r.source >= input_len) {
      vl::fuzz::fail("output copies a token past the input", out);
    }
    Token t;
    std::memcpy(&t, &r, sizeof t);
    out.push_raw(t, token_text);
  }
  // Works out the partners from the nesting alone, so the loop below can compare them with the
  // `match` values the boundary wrote.
  if (!out.link_groups()) {
    vl::fuzz::fail("unbalanced output groups", out);
  }
  for (size_t i = 0; i < len; ++i) {
    if ((records[i].kind == VL_TOKEN_OPEN || records[i].kind == VL_TOKEN_CLOSE) &&
        records[i].match != out[static_cast<uint32_t>(i)].match) {
      vl::fuzz::fail("output group records point at the wrong partner", out);
    }
  }
  return out;
}

auto same_output(const VlOutput* a, const VlOutput* b) -> bool {
  size_t na = 0, nb = 0, ta = 0, tb = 0;
  const VlToken* ra = vl_output_tokens(a, &na);
  const VlToken* rb = vl_output_tokens(b, &nb);
  const char* xa = vl_output_text(a, &ta);
  const char* xb = vl_output_text(b, &tb);
  // Compares whole records, unused fields included, so a field left unset would show as a
  // difference. The zero tests keep memcmp away from the pointers of empty outputs, which may be
  // null.
  return na == nb && ta == tb && (na == 0 || std::memcmp(ra, rb, na * sizeof(VlToken)) == 0) &&
         (ta == 0 || std::memcmp(xa, xb, ta) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider p(data, size);
  auto count = p.ConsumeIntegralInRange<uint32_t>(0, 64);
  std::vector<VlToken> records;
  std::string text;
  // The data can run out early, leaving fewer records than `count`, although spans and matches
  // were drawn for the full number.
  for (uint32_t i = 0; i < count && p.remaining_bytes() > 0; ++i) {
    records.push_back(make_record(p, text, i, count));
  }
  text += p.ConsumeRemainingBytesAsString();
  // Heap copies, so that reads past either array are caught.
  std::vector<VlToken> record_copy(records);
  // Sized exactly, with no terminator after the last character as a std::string would have, so
  // reading even one byte too far leaves the allocation.
  std::unique_ptr<char[]> text_copy(new char[text.size()]);
  std::memcpy(text_copy.get(), text.data(), text.size());
  VlInput input{record_copy.empty() ? nullptr : record_copy.data(), record_copy.size(),
                text.empty() ? nullptr : text_copy.get(), text.size()};

  VlOutput* first = vl_expand(&input);
  VlOutput* second = vl_expand(&input);
  if (!same_output(first, second)) {
    vl::fuzz::fail("two expansions of the same records differ", TokenStream());
  }
  // check_output uses this stream only to collect the span ids an output may carry, so the texts
  // are left empty and the groups are never linked.
  TokenStream in;
  for (const VlToken& r : records) {
    Token t;
    std::memcpy(&t, &r, sizeof t);
    t.kind = vl::TokenKind::Open;  // keeps both span fields for the span check
    in.push_raw(t, {});
  }
  TokenStream out = load_output(first, records.size());
  vl::fuzz::check_output(in, out);
  vl_output_free(first);
  vl_output_free(second);
  // A null input has no tokens to copy from, so with an input length of 0 any output record that
  // names a source fails.
  VlOutput* none = vl_expand(nullptr);
  load_output(none, 0);
  vl_output_free(none);
  return 0;
}
