#include <gtest/gtest.h>

#include <string>

#include "support/lex.h"

namespace vl {
namespace {

// Tokens as text: identifiers bare, literals in backticks, punctuation as
// its character with `j` when joined to the next, delimiters as written.
auto dump(const TokenStream& ts) -> std::string {
  std::string out;
  for (uint32_t i = 0; i < ts.size(); ++i) {
    const Token& t = ts[i];
    if (!out.empty()) {
      out += ' ';
    }
    switch (t.kind) {
      case TokenKind::Ident:
        out += ts.text_of(t);
        break;
      case TokenKind::Literal:
      case TokenKind::StrValue:
        out += '`';
        out += ts.text_of(t);
        out += '`';
        break;
      case TokenKind::Punct:
        out += static_cast<char>(t.ch);
        if (t.spacing == Spacing::Joint) {
          out += 'j';
        }
        break;
      case TokenKind::Open:
        out += "([{"[static_cast<int>(t.delim)];
        break;
      case TokenKind::Close:
        out += ")]}"[static_cast<int>(t.delim)];
        break;
    }
  }
  return out;
}

TEST(Lexer, Smoke) {
  LexedSource src = test::lex_ok("struct S<'a> { x: &'a ::core::X<Vec<u8>>, }");
  EXPECT_EQ(dump(src.tokens), "struct S < 'j a > { x : & 'j a :j : core :j : X < Vec < u8 >j >j , }");
}

}  // namespace
}  // namespace vl
