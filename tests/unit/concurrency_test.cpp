// The core is re-entrant and deterministic: expansions running at once on
// many threads, or repeated with inputs at other addresses, give the same
// bytes as one expansion alone.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "lex/lexer.h"
#include "lib/entry.h"
#include "support/lex.h"
#include "tokens/token_stream.h"
#include "vl/abi.h"

namespace vl {
namespace {

// Items of every shape the derive meets: both impls, every refusal, parse
// faults, helper attributes, borrowing parameters and many fields.
const char* const kItems[] = {
    "struct Plain { a: u8, b: (u16, [u32; 4]) }",
    "#[derive(Clone)] struct Cloned<T> { #[vorlin(clone)] a: Vec<T>, b: T }",
    "struct Borrowed<'a, T: ?Sized> { a: &'a str, b: &'a [T], c: Option<&'a T> }",
    "enum E<'a, #[vorlin(may_borrow)] T, U> { A(&'a T, U), B { x: Cow<'a, str> }, C = 3 }",
    "#[vorlin(may_borrow(A, B))] struct M<A, B, C> where A: Copy { a: A, b: Box<B>, c: C }",
    "pub(crate) struct Unit<const N: usize, T = u8>;",
    "struct Tuple<'x>(pub &'x u8, #[vorlin(clone)] String, [&'x str; 2]);",
    "struct F<'a> { f: for<'b> fn(&'b u8) -> &'a u8, g: Box<dyn Fn(&str) + 'a>, h: <u8 as "
    "T<'a>>::X }",
    "union U { a: u8, b: u16 }",
    "struct Two<'a, 'b> { a: &'a u8, b: &'b u8 }",
    "#[vorlin(may_borrow = \"T\")] struct Bad<T> { t: T }",
    "fn f() {}",
    "struct S; x",
    "struct Broken { a: }",
    "enum Big { V0, V1(u8), V2 { a: &'static str }, V3(Vec<Vec<Vec<u8>>>), V4 = 1 << 4 }",
};

// Byte-for-byte: records, then the text arena.
auto same_bytes(const TokenStream& a, const TokenStream& b) -> bool {
  return a.size() == b.size() && a.text() == b.text() &&
         (a.empty() ||
          std::memcmp(a.tokens().data(), b.tokens().data(), a.size() * sizeof(Token)) == 0);
}

auto expand_via_abi(const TokenStream& in) -> std::string {
  VlInput input{reinterpret_cast<const VlToken*>(in.tokens().data()), in.size(), in.text().data(),
                in.text().size()};
  VlOutput* out = vl_expand(&input);
  size_t len = 0;
  size_t text_len = 0;
  const VlToken* tokens = vl_output_tokens(out, &len);
  const char* text = vl_output_text(out, &text_len);
  std::string bytes(reinterpret_cast<const char*>(tokens), len * sizeof(VlToken));
  bytes.append(text, text_len);
  vl_output_free(out);
  return bytes;
}

struct Case {
  TokenStream input;
  TokenStream derived;
  std::string via_abi;
};

auto reference_cases() -> std::vector<Case> {
  std::vector<Case> cases;
  for (const char* item : kItems) {
    LexedSource src = test::lex_ok(item);
    Case c{src.tokens, vl_derive(src.tokens), expand_via_abi(src.tokens)};
    cases.push_back(std::move(c));
  }
  return cases;
}

TEST(Concurrency, SixteenThreadsExpandingAtOnceMatchOneThread) {
  const std::vector<Case> cases = reference_cases();
  constexpr int kThreads = 16;
  constexpr int kRounds = 40;
  // Each thread records its first mismatch; 0 means none.
  std::vector<int> mismatch(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds && mismatch[t] == 0; ++round) {
        for (size_t i = 0; i < cases.size(); ++i) {
          // Start at a different item on each thread, so different items
          // overlap in time.
          const Case& c = cases[(i + static_cast<size_t>(t)) % cases.size()];
          TokenStream copy = c.input;
          if (!same_bytes(vl_derive(copy), c.derived) || expand_via_abi(copy) != c.via_abi) {
            mismatch[t] = static_cast<int>((i + static_cast<size_t>(t)) % cases.size()) + 1;
            break;
          }
        }
      }
    });
  }
  for (std::thread& th : threads) {
    th.join();
  }
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(mismatch[t], 0) << "thread " << t
                              << " got other output for: " << kItems[mismatch[t] - 1];
  }
}

// Output order must not follow hashing or addresses: the same tokens in
// fresh allocations, with other allocations live in between, give the same
// bytes.
TEST(Determinism, SameInputAtOtherAddressesGivesIdenticalBytes) {
  const std::vector<Case> cases = reference_cases();
  std::vector<std::unique_ptr<char[]>> ballast;
  for (int round = 0; round < 8; ++round) {
    ballast.emplace_back(new char[static_cast<size_t>(round) * 4096 + 24]);
    for (const Case& c : cases) {
      auto moved = std::make_unique<TokenStream>();
      moved->reserve(c.input.size() + static_cast<size_t>(round) * 7, c.input.text().size() + 64);
      moved->append(c.input);
      TokenStream out = vl_derive(*moved);
      EXPECT_TRUE(same_bytes(out, c.derived)) << to_text(c.input);
      EXPECT_EQ(expand_via_abi(*moved), c.via_abi) << to_text(c.input);
    }
  }
}

}  // namespace
}  // namespace vl
