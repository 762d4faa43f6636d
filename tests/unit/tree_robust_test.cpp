// The flat tree's types and items on hostile input: nesting far past the
// limit is a spanned fault, nesting at the limit parses, and token soup
// gives a tree that prints back or a fault with a message.
#include <random>

#include "tree_support.h"

namespace vl::test {
namespace {

auto repeat(std::string_view s, int n) -> std::string {
  std::string out;
  out.reserve(s.size() * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    out += s;
  }
  return out;
}

struct DeepCase {
  const char* name;
  std::string text;
  // The fault, as tree_dump gives it.
  const char* fault;
};

// Nesting far beyond the limit is a fault at the token that opens the level
// past it, not a stack overflow.
TEST(TreeRobust, DeepNestingIsAFault) {
  constexpr int kDeep = 100000;
  const DeepCase cases[] = {
      {"parens", repeat("(", kDeep) + "T" + repeat(")", kDeep),
       "error: nesting too deep: more than 1024 levels 1:1025..1:1026 1:1025..1:1026"},
      {"references", repeat("&", kDeep) + "T",
       "error: nesting too deep: more than 1024 levels 1:1025..1:1026 1:1025..1:1026"},
      {"generic args", repeat("A<", kDeep) + "T" + repeat(">", kDeep),
       "error: nesting too deep: more than 1024 levels 1:1025..1:1026 1:1025..1:1026"},
      {"arrays", repeat("[", kDeep) + "T" + repeat("; 1]", kDeep),
       "error: nesting too deep: more than 1024 levels 1:1025..1:1026 1:1025..1:1026"},
      {"bounds", "impl " + repeat("Tr<Item: ", kDeep) + "Tr" + repeat(">", kDeep),
       "error: nesting too deep: more than 1024 levels 1:4607..1:4608 1:4607..1:4608"},
      {"item field", "struct S { f: " + repeat("(", kDeep) + "T" + repeat(")", kDeep) + " }",
       "error: nesting too deep: more than 1024 levels 1:1039..1:1040 1:1039..1:1040"},
  };
  for (const DeepCase& c : cases) {
    bool item = c.text.rfind("struct", 0) == 0;
    EXPECT_EQ(item ? item_tree(c.text) : type_tree(c.text), c.fault) << c.name;
  }
}

// Nesting at the limit parses and prints back.
TEST(TreeRobust, NestingAtTheLimitParses) {
  constexpr int kAtLimit = static_cast<int>(kMaxParseDepth);
  std::string text = repeat("(", kAtLimit - 1) + "T" + repeat(")", kAtLimit - 1);
  EXPECT_EQ(type_tree(text).rfind("(TypeParen (TypeParen", 0), 0U);
}

// Random token soup: every input gives a tree that prints back, or a fault
// with a message.
TEST(TreeRobust, RandomInputNeverCrashes) {
  const char* const kPieces[] = {
      "struct", "enum",   "union", "S",   "T",     "'a",    "<",    ">",   ">>",    "(",
      ")",      "[",      "]",     "{",   "}",     ",",     ";",    ":",   "::",    "=",
      "+",      "?",      "!",     "&",   "*",     "->",    "#",    "pub", "crate", "in",
      "dyn",    "impl",   "for",   "fn",  "where", "const", "mut",  "_",   "1",     "\"C\"",
      "extern", "unsafe", "...",   "use", "~",     "self",  "Self", "as",  "async",
  };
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
    for (int k = 2; k >= 0; --k) {
      text += repeat(std::string(1, ")]}"[k]), depth[k]);
    }
    LexResult lexed = lex(text);
    if (!lexed.ok()) {
      continue;
    }
    const TokenStream& ts = lexed.source->tokens;
    for (auto grammar : {item_grammar, type_grammar}) {
      Tree tree;
      Status s = parse_tree(ts, tree, grammar);
      if (!s.ok()) {
        EXPECT_FALSE(s.take_error().message.empty()) << text;
        continue;
      }
      EXPECT_EQ(print_back_difference(tree), "") << text;
    }
  }
}

}  // namespace
}  // namespace vl::test
