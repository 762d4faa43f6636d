/*
 * Feeds token streams through the C record interface and checks what comes back. A test builds a
 * TokenStream, records_of flattens it into records and a text arena, and expand_records runs a
 * small derive function over them, so each behaviour can be provoked on its own. Output owns the
 * returned handle and copies tokens and text out for comparison. The tests cover unchanged
 * passage, the mapping of output tokens to input indices, rejection of malformed records, failures
 * thrown inside a derive and, through vl_expand, group matching.
 */
#include <gtest/gtest.h>

#include <bit>
#include <new>
#include <string>
#include <vector>

#include "abi/expand.h"
#include "parse/error.h"
#include "tokens/token_stream.h"

namespace vl {
namespace {

// Records and text as the bridge hands them over.
struct Records {
  std::vector<VlToken> tokens;
  std::string text;

  // The result only borrows: its pointers and lengths describe the vector and string as they are
  // now. This object must outlive the VlInput, and any edit to the tokens must come before the
  // call.
  auto input() const -> VlInput {
    return VlInput{tokens.data(), tokens.size(), text.data(), text.size()};
  }
};

auto records_of(const TokenStream& ts) -> Records {
  Records r;
  for (const Token& t : ts.tokens()) {
    // bit_cast compiles only while Token and VlToken have the same size and are trivially
    // copyable, so a layout that changes size on one side stops the build here.
    VlToken v = std::bit_cast<VlToken>(t);
    v.match = VL_NO_INDEX;  // the bridge leaves matching to the core
    r.tokens.push_back(v);
  }
  r.text = ts.text();
  return r;
}

struct Output {
  VlOutput* handle;
  explicit Output(VlOutput* h) : handle(h) {}
  // The destructor frees the handle, so a copy would free it twice. Declaring this also suppresses
  // the implicit move.
  Output(const Output&) = delete;
  ~Output() { vl_output_free(handle); }

  auto tokens() const -> std::vector<VlToken> {
    size_t len = 0;
    const VlToken* p = vl_output_tokens(handle, &len);
    return std::vector<VlToken>(p, p + len);
  }
  auto text() const -> std::string {
    size_t len = 0;
    const char* p = vl_output_text(handle, &len);
    return std::string(p, len);
  }
  auto text_of(const VlToken& t) const -> std::string {
    return text().substr(t.text_begin, t.text_len);
  }

  // The message of a compile error at the call site, or "" if the output is
  // not exactly one.
  auto compile_error() const -> std::string {
    std::vector<VlToken> t = tokens();
    // The indices fit `::core::compile_error!{"message"}`: two colons, `core`, two colons,
    // `compile_error`, `!`, then the brace group at 7 to 9. The colons themselves are not
    // compared.
    if (t.size() != 10 || t[2].kind != VL_TOKEN_IDENT || text_of(t[2]) != "core" ||
        text_of(t[5]) != "compile_error" || t[6].ch != '!' || t[7].kind != VL_TOKEN_OPEN ||
        t[7].delim != VL_DELIM_BRACE || t[7].match != 9 || t[8].kind != VL_TOKEN_STR_VALUE ||
        t[9].kind != VL_TOKEN_CLOSE) {
      return "";
    }
    for (const VlToken& r : t) {
      // Span 0 is the call site, and VL_NO_INDEX means that the token is not a copy of an input
      // token.
      if (r.span != 0 || r.source != VL_NO_INDEX) {
        return "";
      }
    }
    return text_of(t[8]);
  }
};

// Returns its input, so any difference a test sees comes from the conversion to or from records.
auto echo(const TokenStream& in) -> TokenStream { return in; }

// `#[doc = "x"] struct S<'a>(r#type, ( 1u8 )) ;` with a distinct span on every
// token and an invisible group around `1u8`.
auto sample() -> TokenStream {
  TokenStream ts;
  // Ids start at 1 because 0 stands for the call site. A group takes three, so `#` gets 1, the
  // bracket group 2 to 4 and `doc` 5.
  uint32_t id = 1;
  auto next = [&] { return Span::from_id(id++); };
  auto group = [&] { return GroupSpans{next(), next(), next()}; };
  ts.punct('#', Spacing::Alone, next());
  ts.open(Delim::Bracket, group());
  ts.ident("doc", next());
  ts.punct('=', Spacing::Alone, next());
  ts.literal("\"x\"", next());
  ts.close();
  ts.ident("struct", next());
  ts.ident("S", next());
  ts.punct('<', Spacing::Alone, next());
  // The order in which the two arguments are evaluated is unspecified, so either may get the lower
  // id. Tests should compare with the stream's own spans rather than with fixed ids.
  ts.lifetime("a", next(), next());
  ts.punct('>', Spacing::Alone, next());
  ts.open(Delim::Paren, group());
  ts.ident("r#type", next());
  ts.punct(',', Spacing::Alone, next());
  ts.open(Delim::None, group());
  ts.literal("1u8", next());
  // Closes the invisible group; the next call closes the parenthesis. Both count as tokens, which
  // puts `1u8` at index 16 and `)` at 18.
  ts.close();
  ts.close();
  ts.punct(';', Spacing::Alone, next());
  return ts;
}

TEST(AbiRecords, RoundTripKeepsEveryFieldAndMapsCopies) {
  TokenStream in = sample();
  Records rec = records_of(in);
  VlInput input = rec.input();
  Output out(expand_records(&input, &echo));
  std::vector<VlToken> got = out.tokens();
  // Stops the test on a size mismatch, as the loop below indexes both sequences with the same i.
  ASSERT_EQ(got.size(), in.size());
  for (uint32_t i = 0; i < in.size(); ++i) {
    const Token& want = in[i];
    const VlToken& r = got[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(r.kind, static_cast<uint8_t>(want.kind));
    EXPECT_EQ(r.span, want.span.handle);
    // records_of erased the match indices, so equality here shows that they were computed again
    // from the nesting.
    EXPECT_EQ(r.match, want.match);
    switch (want.kind) {
      case TokenKind::Ident:
      case TokenKind::Literal:
        EXPECT_EQ(out.text_of(r), in.text_of(i));
        // The echoed token keeps its position, so the input index it was copied from is i itself.
        EXPECT_EQ(r.source, i);
        break;
      case TokenKind::Punct:
        EXPECT_EQ(r.ch, want.ch);
        EXPECT_EQ(r.spacing, static_cast<uint8_t>(want.spacing));
        EXPECT_EQ(r.source, VL_NO_INDEX);
        break;
      default:
        EXPECT_EQ(r.delim, static_cast<uint8_t>(want.delim));
        EXPECT_EQ(r.group_span, want.group_span.handle);
        EXPECT_EQ(r.source, VL_NO_INDEX);
    }
  }
}

// Input `a "s" b` on spans 1, 2, 3; the derive writes tokens that do or do
// not qualify as verbatim copies.
auto mixed(const TokenStream& in) -> TokenStream {
  TokenStream out;
  out.ident("a", in[0].span);                      // copy of 0
  out.ident("x", in[0].span);                      // other text
  out.ident("a", in[0].span.located_call_site());  // resolves at the call site
  out.ident("a", Span::call_site());               // new token
  out.literal("\"s\"", in[1].span);                // copy of 1
  out.string_value("s", in[1].span);               // new string
  out.ident("s", in[1].span);                      // kind differs
  out.punct('+', Spacing::Alone, in[2].span);      // punctuation is rebuilt
  out.ident("b", in[2].span);                      // copy of 2
  out.ident("b", Span::from_id(99));               // unknown span id
  return out;
}

TEST(AbiRecords, SourceIsSetOnlyForSameKindSpanAndText) {
  TokenStream in;
  in.ident("a", Span::from_id(1));
  in.literal("\"s\"", Span::from_id(2));
  in.ident("b", Span::from_id(3));
  Records rec = records_of(in);
  VlInput input = rec.input();
  Output out(expand_records(&input, &mixed));
  std::vector<uint32_t> sources;
  for (const VlToken& r : out.tokens()) {
    sources.push_back(r.source);
  }
  const uint32_t n = VL_NO_INDEX;
  // Outputs 0, 4 and 8 are the verbatim copies and map to inputs 0, 1 and 2; the other seven carry
  // no source.
  EXPECT_EQ(sources, (std::vector<uint32_t>{0, n, n, n, 1, n, n, n, 2, n}));
  // Output 5 is the string value. With no source to copy from, its text has to come from the
  // output's own arena, without the quotes of the input literal.
  EXPECT_EQ(out.text_of(out.tokens()[5]), "s");
}

auto must_not_run(const TokenStream& /*in*/) -> TokenStream {
  // A string literal is a non-null pointer, so its negation is false and the check fails on every
  // call. The literal also shows up in the failure message, which a later test compares.
  VL_CHECK(!"derive called on malformed input");
  return TokenStream();
}

TEST(AbiRecords, MalformedInputBecomesCompileError) {
  struct Case {
    const char* name;
    void (*spoil)(Records&);
  };
  // `sample()` indices: 0 `#`, 1 `[`, 2 doc, 4 "x", 5 `]`, 16 `1u8`, 18 `)`.
  const Case cases[] = {
      {"string value kind", [](Records& r) { r.tokens[2].kind = VL_TOKEN_STR_VALUE; }},
      {"unknown kind", [](Records& r) { r.tokens[2].kind = 9; }},
      {"text past the arena",
       [](Records& r) { r.tokens[4].text_begin = static_cast<uint32_t>(r.text.size()); }},
      {"text offset overflow",
       [](Records& r) {
         // 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32 bits, so an end computed at that width would look
         // like a small offset.
         r.tokens[4].text_begin = 0xFFFFFFF0u;
         r.tokens[4].text_len = 0x20;
       }},
      {"empty identifier", [](Records& r) { r.tokens[2].text_len = 0; }},
      {"letter as punctuation", [](Records& r) { r.tokens[0].ch = 'a'; }},
      {"nul as punctuation", [](Records& r) { r.tokens[0].ch = 0; }},
      {"wide punctuation", [](Records& r) { r.tokens[0].ch = 0x10000 + '#'; }},
      {"bad spacing", [](Records& r) { r.tokens[0].spacing = 2; }},
      {"bad delimiter", [](Records& r) { r.tokens[1].delim = 4; }},
      {"mismatched delimiters", [](Records& r) { r.tokens[5].delim = VL_DELIM_PAREN; }},
      {"close without open",
       [](Records& r) { r.tokens[1].kind = VL_TOKEN_PUNCT, r.tokens[1].ch = '!'; }},
      {"open without close", [](Records& r) { r.tokens.erase(r.tokens.begin() + 18); }},
      {"null tokens", [](Records& r) { r.tokens.clear(), r.tokens.shrink_to_fit(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh records for each case, so the damage done by one does not carry over to the next.
    Records rec = records_of(sample());
    c.spoil(rec);
    // Taken after spoiling, because a case may erase tokens and so change the length that is
    // captured here.
    VlInput input = rec.input();
    // Only the "null tokens" case empties the vector. It is turned into a null pointer with a
    // claimed length of 1, unlike the valid empty input tested below, where the length is 0.
    if (rec.tokens.empty()) {
      input.len = 1;
      input.tokens = nullptr;
    }
    Output out(expand_records(&input, &must_not_run));
    EXPECT_TRUE(
        out.compile_error().starts_with("vorlin-derive: internal error: malformed token records"))
        << out.compile_error();
  }
  Output none(expand_records(nullptr, &must_not_run));
  EXPECT_EQ(none.compile_error(),
            "vorlin-derive: internal error: malformed token records (no input)");
}

TEST(AbiRecords, EmptyInputIsValid) {
  VlInput input{nullptr, 0, nullptr, 0};
  Output out(expand_records(&input, &echo));
  EXPECT_TRUE(out.tokens().empty());
}

auto throws_bad_alloc(const TokenStream& /*in*/) -> TokenStream { throw std::bad_alloc(); }
// An int is not a std::exception, so this gets past handlers for that type and needs a catch-all.
auto throws_other(const TokenStream& /*in*/) -> TokenStream { throw 42; }

TEST(AbiRecords, InternalFailuresBecomeCompileErrors) {
  Records rec = records_of(sample());
  VlInput input = rec.input();
  {
    Output out(expand_records(&input, &must_not_run));
    std::string msg = out.compile_error();
    EXPECT_TRUE(msg.starts_with(
        "vorlin-derive: internal error: check `!\"derive called on malformed input\"` "
        "failed at "))
        << msg;
    // Searches for the file name and colon only, since the directory and line number depend on the
    // build and on edits to this file.
    EXPECT_NE(msg.find("abi_test.cpp:"), std::string::npos) << msg;
  }
  {
    Output out(expand_records(&input, &throws_bad_alloc));
    EXPECT_EQ(out.compile_error(), "vorlin-derive: internal error: out of memory");
  }
  {
    Output out(expand_records(&input, &throws_other));
    EXPECT_EQ(out.compile_error(), "vorlin-derive: internal error: unexpected exception");
  }
}

TEST(AbiRecords, ExpandReturnsBalancedRecords) {
  TokenStream in;
  in.ident("struct", Span::from_id(1));
  in.ident("S", Span::from_id(2));
  in.punct(';', Spacing::Alone, Span::from_id(3));
  Records rec = records_of(in);
  VlInput input = rec.input();
  Output out(vl_expand(&input));
  // Must precede tokens(), which passes the handle on to the accessors.
  ASSERT_NE(out.handle, nullptr);
  std::vector<VlToken> t = out.tokens();
  for (uint32_t i = 0; i < t.size(); ++i) {
    if (t[i].kind == VL_TOKEN_OPEN || t[i].kind == VL_TOKEN_CLOSE) {
      // The bound is asserted first because match is used as an index next. Each open or close
      // must then point to a token that points back to it.
      ASSERT_LT(t[i].match, t.size());
      EXPECT_EQ(t[t[i].match].match, i);
    }
  }
}

}  // namespace
}  // namespace vl
