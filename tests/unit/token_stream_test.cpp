#include <gtest/gtest.h>

#include "parse/error.h"
#include "parse/parse_stream.h"
#include "quote/token_builder.h"
#include "tokens/token_stream.h"

namespace vl {
namespace {

TEST(CompileError, EightTreesWithStartAndEndSpans) {
  SpannedError err{"bad \"x\" \\ here", Span::from_id(3), Span::from_id(7)};
  TokenStream ts = render_compile_error(err);
  ASSERT_EQ(ts.size(), 10u);  // seven tokens, open, literal, close
  for (uint32_t i = 0; i < 7; ++i) {
    EXPECT_EQ(ts[i].span, Span::from_id(3)) << i;
  }
  EXPECT_EQ(ts[0].spacing, Spacing::Joint);
  EXPECT_EQ(ts[1].spacing, Spacing::Alone);
  EXPECT_EQ(ts[7].kind, TokenKind::Open);
  EXPECT_EQ(ts[7].delim, Delim::Brace);
  EXPECT_EQ(ts[7].group_span, Span::from_id(7));
  EXPECT_EQ(ts[8].kind, TokenKind::StrValue);
  EXPECT_EQ(ts[8].span, Span::from_id(7));
  EXPECT_EQ(ts.text_of(8), "bad \"x\" \\ here");
  EXPECT_EQ(to_text(ts), R"(:: core :: compile_error ! { "bad \"x\" \\ here" })");
}

TEST(TokenBuilder, JoinedRunsAndLifetimes) {
  TokenStream ts;
  TokenBuilder b(ts);
  b.rust(
      "impl<'vl, > vorlin::VorLin<'vl, M<>> for M<> where { fn f(this: &'vl Self) -> Self { *this "
      "} }");
  EXPECT_EQ(
      to_text(ts),
      "impl < 'vl , > vorlin :: VorLin < 'vl , M < >> for M < > where { fn f ( this : & 'vl Self "
      ") -> Self { * this } }");
}

TEST(ParseStream, LookaheadMessages) {
  TokenStream ts;
  TokenBuilder(ts, Span::from_id(5)).rust("fn");
  ParseStream in(ts);
  Lookahead look = in.lookahead();
  EXPECT_FALSE(look.peek(Kw{"struct"}));
  EXPECT_FALSE(look.peek(Kw{"enum"}));
  EXPECT_FALSE(look.peek(Kw{"union"}));
  SpannedError err = look.error();
  EXPECT_EQ(err.message, "expected one of: `struct`, `enum`, `union`");
  EXPECT_EQ(err.start, Span::from_id(5));

  TokenStream empty;
  ParseStream none(empty);
  Lookahead look2 = none.lookahead();
  EXPECT_FALSE(look2.peek(Kw{"struct"}));
  EXPECT_EQ(look2.error().message, "unexpected end of input, expected `struct`");
  EXPECT_EQ(look2.error().start, Span::call_site());
}

}  // namespace
}  // namespace vl
