/*
 * Builds token streams by hand and through the builder, then checks their records and their
 * rendering as text. Streams are flat: a group is an opening and a closing record that hold each
 * other's index, so appending, copying and closing must keep those links right. Token texts lie in
 * an arena beside the records, which a stream either owns or reads in place after loading, and the
 * later tests follow that ownership through copies, moves and growth. The remaining tests fix the
 * wording of lookahead faults and the two keyword lists.
 */
#include <gtest/gtest.h>

#include <string>

#include "parse/error.h"
#include "parse/parse_stream.h"
#include "quote/token_builder.h"
#include "tokens/token_stream.h"

namespace vl {
namespace {

TEST(CompileError, EightTreesWithStartAndEndSpans) {
  // Two different span ids let the checks tell which end of the fault a token took: 3 on the path
  // and `!`, 7 on the braces and the string.
  SpannedError err{"bad \"x\" \\ here", Span::from_id(3), Span::from_id(7)};
  TokenStream ts = render_compile_error(err);
  ASSERT_EQ(ts.size(), 10u);  // seven tokens, open, literal, close
  for (uint32_t i = 0; i < 7; ++i) {
    EXPECT_EQ(ts[i].span, Span::from_id(3)) << i;
  }
  // `::` is two punctuation records, the first joined to the second.
  EXPECT_EQ(ts[0].spacing, Spacing::Joint);
  EXPECT_EQ(ts[1].spacing, Spacing::Alone);
  EXPECT_EQ(ts[7].kind, TokenKind::Open);
  EXPECT_EQ(ts[7].delim, Delim::Brace);
  EXPECT_EQ(ts[7].group_span, Span::from_id(7));
  EXPECT_EQ(ts[8].kind, TokenKind::StrValue);
  EXPECT_EQ(ts[8].span, Span::from_id(7));
  // The record holds the string's value without escapes; the quotes and the backslash are escaped
  // when the stream is rendered as text, as the next check shows.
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

// Every record field the two forms set: the compiled one patches copies,
// the run-time one pushes fresh records.
auto same_records(const TokenStream& a, const TokenStream& b) -> bool {
  if (!(a == b)) {
    return false;
  }
  // Indexing `b` by the size of `a` relies on the equality check above having turned away streams
  // of different length.
  for (uint32_t i = 0; i < a.size(); ++i) {
    if (a[i].match != b[i].match || a[i].ch != b[i].ch || a[i].source != b[i].source) {
      return false;
    }
  }
  return true;
}

TEST(TokenBuilder, CompiledTextMatchesTextTokenisedAtRunTime) {
  for (Span span : {Span::call_site(), Span::from_id(7)}) {
    TokenStream compiled;
    TokenBuilder c(compiled, span);
    c.rust<"impl<'vl, 'vl_inner> x::y -> Z<A<B>> => { fn f(this: &'vl Self) [0, 1] ">();
    c.rust<"(*this) }">().rust<"">();
    // A group opened by fixed text and closed by the stream.
    c.rust<"g(">().ident("a");
    // The group was opened by `g(` inside fixed text, so this close must find it through the state
    // the compiled form left in the stream, just as the run-time form does below.
    compiled.close();
    TokenStream plain;
    TokenBuilder p(plain, span);
    p.rust("impl<'vl, 'vl_inner> x::y -> Z<A<B>> => { fn f(this: &'vl Self) [0, 1] ");
    p.rust("(*this) }").rust("");
    p.rust("g(").ident("a");
    plain.close();
    EXPECT_TRUE(same_records(compiled, plain)) << to_text(compiled) << "\n" << to_text(plain);
    for (uint32_t i = 0; i < compiled.size(); ++i) {
      // An open group keeps working state in its records until it closes.
      if (compiled[i].kind == TokenKind::Open || compiled[i].kind == TokenKind::Close) {
        EXPECT_EQ(compiled[i].ch, 0u) << i;
        // Following the link twice must lead back to the start, which holds only if both ends were
        // patched.
        EXPECT_EQ(compiled[compiled[i].match].match, i) << i;
      }
    }
    EXPECT_EQ(to_text(compiled),
              "impl < 'vl , 'vl_inner > x :: y -> Z < A < B >> => { fn f ( this : & 'vl Self ) [ "
              "0 , 1 ] ( * this ) } g ( a )");
  }
}

TEST(ParseStream, LookaheadMessages) {
  TokenStream ts;
  TokenBuilder(ts, Span::from_id(5)).rust("fn");
  ParseStream in(ts);
  Lookahead look = in.lookahead();
  EXPECT_FALSE(look.peek(Kw{"struct"}));
  EXPECT_FALSE(look.peek(Kw{"enum"}));
  EXPECT_FALSE(look.peek(Kw{"union"}));
  // The three failed peeks above are what the message lists, in the order they were tried.
  SpannedError err = Status(look.error()).take_error();
  EXPECT_EQ(err.message, "expected one of: `struct`, `enum`, `union`");
  EXPECT_EQ(err.start, Span::from_id(5));

  TokenStream empty;
  ParseStream none(empty);
  Lookahead look2 = none.lookahead();
  EXPECT_FALSE(look2.peek(Kw{"struct"}));
  SpannedError err2 = Status(look2.error()).take_error();
  EXPECT_EQ(err2.message, "unexpected end of input, expected `struct`");
  // With no token left there is nothing to point at, so the fault falls on the call site.
  EXPECT_EQ(err2.start, Span::call_site());
}

}  // namespace
TEST(ParseStream, LookaheadMessageKeepsEveryTestPastTheInlineOnes) {
  TokenStream ts;
  TokenBuilder(ts, Span::from_id(2)).rust("x");
  ParseStream in(ts);
  Lookahead look = in.lookahead();
  std::string want = "expected one of: ";
  const char* words[] = {"a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8",
                         "a9", "b0", "b1", "b2", "b3", "b4", "b5", "b6", "b7"};
  for (const char* w : words) {
    EXPECT_FALSE(look.peek(Kw{w}));
    // The prefix ends in a space, so the first word gets no comma; after that `want` ends in a
    // backtick and `, ` goes in.
    want += std::string(want.back() == ' ' ? "" : ", ") + "`" + w + "`";
  }
  EXPECT_EQ(Status(look.error()).take_error().message, want);
}

TEST(Keywords, AnyEditionAnd2021) {
  const char* any[] = {"Self",     "_",        "abstract", "as",    "become", "box",    "break",
                       "const",    "continue", "crate",    "do",    "else",   "enum",   "extern",
                       "false",    "final",    "fn",       "for",   "if",     "impl",   "in",
                       "let",      "loop",     "macro",    "match", "mod",    "move",   "mut",
                       "override", "priv",     "pub",      "ref",   "return", "self",   "static",
                       "struct",   "super",    "trait",    "true",  "type",   "typeof", "unsafe",
                       "unsized",  "use",      "virtual",  "where", "while",  "yield"};
  for (const char* k : any) {
    EXPECT_TRUE(is_keyword_any_edition(k)) << k;
    EXPECT_TRUE(is_keyword_2021(k)) << k;
  }
  for (const char* k : {"async", "await", "dyn", "try"}) {
    EXPECT_FALSE(is_keyword_any_edition(k)) << k;
    EXPECT_TRUE(is_keyword_2021(k)) << k;
  }
  // Near misses: case, prefixes and extensions, nine bytes, contextual words.
  for (const char* k : {"", "self_", "Selfx", "SELF", "typ", "types", "abstracts", "overrides",
                        "union", "macro_rules", "raw", "r#type", "__", "a", "i"}) {
    EXPECT_FALSE(is_keyword_any_edition(k)) << k;
    EXPECT_FALSE(is_keyword_2021(k)) << k;
  }
  // The view is three bytes long and holds a zero byte, so a lookup that stopped at the zero would
  // wrongly take it for `as`.
  EXPECT_FALSE(is_keyword_any_edition(std::string_view("as\0", 3)));
}

TEST(TokenStream, CopiesMovesAndGrowsRecordsIntact) {
  TokenStream a;
  TokenBuilder b(a, Span::from_id(4));
  for (int i = 0; i < 40; ++i) {
    b.rust("x :: y ( 1 )");
  }
  // Seven records a round: `x`, two colons, `y`, the two parentheses and `1`, 280 in total.
  ASSERT_EQ(a.size(), 40u * 7);
  TokenStream copy = a;
  EXPECT_EQ(copy, a);
  TokenStream moved = std::move(copy);
  EXPECT_EQ(moved, a);
  copy = moved;  // assignment into a moved-from stream
  EXPECT_EQ(copy, a);
  copy = TokenStream();
  EXPECT_TRUE(copy.empty());
  // Sixteen characters take in the first round's thirteen, with its trailing space, and the start
  // of the second.
  EXPECT_EQ(to_text(moved).substr(0, 16), "x :: y ( 1 ) x :");
}

TEST(TokenStream, AppendWholeAndPartLinksGroupsAndText) {
  TokenStream inner;
  TokenBuilder(inner, Span::from_id(3)).rust("a ( b [ c ] ) d");
  TokenStream out;
  TokenBuilder o(out, Span::from_id(1));
  o.rust("lead");
  o.append(inner);          // the whole stream
  // Inner records 2 to 5 land at 9 to 12 of `out`, so the bracket link from 3 to 5 has to become
  // 10 to 12.
  out.append(inner, 2, 6);  // `b [ c ]`, a balanced part
  out.append(inner, 0, 0);  // nothing
  o.append(TokenStream());  // an empty whole
  EXPECT_EQ(to_text(out), "lead a ( b [ c ] ) d b [ c ]");
  for (uint32_t i = 0; i < out.size(); ++i) {
    const Token& t = out[i];
    if (t.kind == TokenKind::Open || t.kind == TokenKind::Close) {
      EXPECT_EQ(out[t.match].match, i) << i;
      EXPECT_NE(out[t.match].kind, t.kind) << i;
    }
  }
}

TEST(TokenStream, AppendsAPartOfItselfAsTheArenaGrows) {
  TokenStream ts;
  TokenBuilder(ts, Span::from_id(2)).rust("first ( second )");
  // Each round copies the leading `first` and the group, whose texts lie in
  // the arena being grown.
  for (int round = 0; round < 12; ++round) {
    ts.append(ts, 0, 4);
  }
  std::string want = "first ( second )";
  for (int round = 0; round < 12; ++round) {
    want += " first ( second )";
  }
  EXPECT_EQ(to_text(ts), want);
}

TEST(TokenStream, ReadsALoadedArenaInPlaceUntilItsTextGrows) {
  const std::string arena = "alpha beta";
  Token records[2];
  for (Token& r : records) {
    r.kind = TokenKind::Ident;
    r.span = Span::from_id(5);
  }
  records[0].text_len = 5;
  records[1].text_begin = 6;
  records[1].text_len = 4;
  auto load = [&](TokenStream& ts) {
    // The arena is set before the records, whose offsets index into it: `beta` is 4 bytes from
    // offset 6.
    ts.set_arena(arena);
    ASSERT_TRUE(ts.load_records(records, 2));
  };

  TokenStream ts;
  load(ts);
  EXPECT_EQ(ts.text().data(), arena.data());
  TokenStream copy = ts;  // a copy owns its text
  EXPECT_NE(copy.text().data(), arena.data());
  EXPECT_EQ(copy, ts);
  ts.ident("gamma", Span::from_id(6));  // the arena is copied out first
  EXPECT_EQ(to_text(ts), "alpha beta gamma");
  TokenStream moved = std::move(ts);
  EXPECT_EQ(to_text(moved), "alpha beta gamma");

  TokenStream assigned;
  load(assigned);
  assigned = copy;  // into a stream still reading the arena
  EXPECT_EQ(assigned, copy);
  TokenStream reloaded;
  load(reloaded);
  TokenStream taken = std::move(reloaded);  // the arena goes along unread
  EXPECT_EQ(taken.text().data(), arena.data());
  EXPECT_EQ(arena, "alpha beta");
}

}  // namespace vl
