/*
 * Stresses the type and item parsers with input that no hand-written table would hold. The nesting
 * tests build texts on both sides of kMaxParseDepth and check that one side gives a fault on a
 * single token and the other a full tree. The random test strings together pieces of Rust syntax,
 * gives the same tokens to both parsers, and requires a non-empty message from each fault and the
 * input tokens back from each tree.
 */
#include <random>

#include "syntax_support.h"

namespace vl::test {
namespace {

// n must not be negative, since the cast would turn it into a huge size for reserve; zero gives an
// empty string.
auto repeat(std::string_view s, int n) -> std::string {
  std::string out;
  out.reserve(s.size() * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    out += s;
  }
  return out;
}

struct DeepCase {
  // Failures print this name, because the text itself runs to 100000 characters and more.
  const char* name;
  std::string text;
};

// Nesting far beyond the limit is a fault at the token where the limit is
// reached, not a stack overflow.
TEST(SyntaxRobust, DeepNestingIsAFault) {
  constexpr int kDeep = 100000;
  // Each row reaches the limit through a different part of the grammar. The brackets are balanced,
  // so the fault comes from the depth and not from a missing closer.
  const DeepCase cases[] = {
      {"parens", repeat("(", kDeep) + "T" + repeat(")", kDeep)},
      {"references", repeat("&", kDeep) + "T"},
      {"generic args", repeat("A<", kDeep) + "T" + repeat(">", kDeep)},
      {"arrays", repeat("[", kDeep) + "T" + repeat("; 1]", kDeep)},
      {"bounds", "impl " + repeat("Tr<Item: ", kDeep) + "Tr" + repeat(">", kDeep)},
      {"item field", "struct S { f: " + repeat("(", kDeep) + "T" + repeat(")", kDeep) + " }"},
  };
  const std::string message =
      "nesting too deep: more than " + std::to_string(kMaxParseDepth) + " levels";
  for (const DeepCase& c : cases) {
    LexedSource src = lex_ok(c.text);
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // `struct` and needs the item parser.
    bool item = c.text.rfind("struct", 0) == 0;
    SpannedError error;
    if (item) {
      auto result = parse_all(src.tokens, [](ParseStream& in) { return parse_derive_input(in); });
      ASSERT_FALSE(result.ok()) << c.name;
      error = result.error();
    } else {
      auto result = parse_all(src.tokens, [](ParseStream& in) { return parse_type(in); });
      ASSERT_FALSE(result.ok()) << c.name;
      error = result.error();
    }
    EXPECT_EQ(error.message, message) << c.name;
    EXPECT_EQ(error.start, error.end) << c.name;
  }
  // The error points at the token that opens the level past the limit.
  LexedSource src = lex_ok(repeat("&", kDeep) + "T");
  // Each `&` is one column wide and opens one level, so the column shows the level. With a limit
  // of 3, the fourth `&` would be the fault, at 1:4..1:5.
  auto result = parse_all(src.tokens, [](ParseStream& in) { return parse_type(in); });
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(span_text(src, result.error().start), "1:" + std::to_string(kMaxParseDepth + 1) +
                                                      "..1:" + std::to_string(kMaxParseDepth + 2));
}

// Nesting at the limit parses, prints back and copies.
TEST(SyntaxRobust, NestingAtTheLimitParses) {
  // One pair fewer than the limit leaves a level for the `T` inside: a limit of 4 would give
  // `(((T)))`. type_of does the printing back and copying, and a fault would fail the prefix check
  // because its string starts with "error:".
  constexpr int kAtLimit = static_cast<int>(kMaxParseDepth);
  std::string text = repeat("(", kAtLimit - 1) + "T" + repeat(")", kAtLimit - 1);
  EXPECT_EQ(type_of(text).rfind("(TypeParen (TypeParen", 0), 0u);
}

// Random token soup: every input gives a tree or a spanned fault.
TEST(SyntaxRobust, RandomInputNeverCrashes) {
  const char* const kPieces[] = {
      "struct", "enum",   "union", "S",   "T",     "'a",    "<",    ">",   ">>",    "(",
      ")",      "[",      "]",     "{",   "}",     ",",     ";",    ":",   "::",    "=",
      "+",      "?",      "!",     "&",   "*",     "->",    "#",    "pub", "crate", "in",
      "dyn",    "impl",   "for",   "fn",  "where", "const", "mut",  "_",   "1",     "\"C\"",
      "extern", "unsafe", "...",   "use", "~",     "self",  "Self", "as",  "async",
  };
  // The fixed seed makes a failing round come back on the next run with the same standard library.
  std::mt19937 rng(12345);
  std::uniform_int_distribution<size_t> piece(0, std::size(kPieces) - 1);
  std::uniform_int_distribution<int> length(1, 24);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    int n = length(rng);
    int depth[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i) {
      std::string_view p = kPieces[piece(rng)];
      const std::string_view opens = "([{";
      const std::string_view closes = ")]}";
      if (size_t k = closes.find(p); p.size() == 1 && k != std::string_view::npos) {
        // A closer with no open bracket of its kind is dropped, which still uses up one of the n
        // draws.
        if (depth[k] == 0) {
          continue;
        }
        --depth[k];
      } else if (size_t k = opens.find(p); p.size() == 1 && k != std::string_view::npos) {
        ++depth[k];
      }
      text += p;
      text += ' ';
    }
    // Closes what is still open, by kind and not by order of opening. `( [` becomes `( [ ] )`, but
    // `[ (` becomes `[ ( ] )`, whose brackets cross; a text that the lexer refuses is skipped
    // below.
    for (int k = 2; k >= 0; --k) {
      text += repeat(std::string(1, ")]}"[k]), depth[k]);
    }
    LexResult lexed = lex(text);
    if (!lexed.ok()) {
      continue;
    }
    const TokenStream& ts = lexed.source->tokens;
    auto item = parse_all(ts, [](ParseStream& in) { return parse_derive_input(in); });
    auto ty = parse_all(ts, [](ParseStream& in) { return parse_type(in); });
    for (const SpannedError* e :
         {item.ok() ? nullptr : &item.error(), ty.ok() ? nullptr : &ty.error()}) {
      if (e != nullptr) {
        EXPECT_FALSE(e->message.empty()) << text;
      }
    }
    // A parser that accepts the soup must keep all of it: a token dropped, added or moved on the
    // way through the tree shows up here.
    if (item.ok()) {
      TokenStream printed;
      to_tokens(item.value(), printed);
      std::string why;
      EXPECT_TRUE(same_tokens(ts, printed, &why)) << text << why;
    }
    if (ty.ok()) {
      TokenStream printed;
      to_tokens(ty.value(), printed);
      std::string why;
      EXPECT_TRUE(same_tokens(ts, printed, &why)) << text << why;
    }
  }
}

}  // namespace
}  // namespace vl::test
