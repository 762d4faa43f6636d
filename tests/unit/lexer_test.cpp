/*
 * Runs the lexer on short sources and compares its output with expected text. dump flattens a
 * token stream into one line of token texts with joined punctuation marked, and dump_spans does
 * the same with locations; most tests are tables of a source and its expected line. Sources that
 * should lex go through test::lex_ok, while the edition and fault tests call lex directly because
 * they look at the error. Other tests check span numbering, very deep nesting and the doc comment
 * escaper on its own.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "lex/nfc.h"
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
        // `a::b` comes out as `a :j : b`: the first colon touches more punctuation, the second an
        // identifier.
        if (t.spacing == Spacing::Joint) {
          out += 'j';
        }
        break;
      case TokenKind::Open:
        // The delimiter's enum value is the index, so the enum has to keep parenthesis, bracket
        // and brace as 0, 1 and 2. The same holds for the closing string below and for both
        // strings in dump_spans.
        out += "([{"[static_cast<int>(t.delim)];
        break;
      case TokenKind::Close:
        out += ")]}"[static_cast<int>(t.delim)];
        break;
    }
  }
  return out;
}

// Each token with its location; an opening delimiter also shows the whole
// group's.
auto dump_spans(const LexedSource& src) -> std::string {
  const TokenStream& ts = src.tokens;
  std::string out;
  for (uint32_t i = 0; i < ts.size(); ++i) {
    const Token& t = ts[i];
    if (!out.empty()) {
      out += ' ';
    }
    switch (t.kind) {
      case TokenKind::Ident:
      case TokenKind::Literal:
        out += ts.text_of(t);
        break;
      case TokenKind::Punct:
        out += static_cast<char>(t.ch);
        break;
      case TokenKind::Open:
        out += "([{"[static_cast<int>(t.delim)];
        break;
      case TokenKind::Close:
        out += ")]}"[static_cast<int>(t.delim)];
        break;
      // Prints no text, but its location is still added after the switch.
      case TokenKind::StrValue:
        break;
    }
    out += "@" + test::span_text(src, t.span);
    if (t.kind == TokenKind::Open) {
      out += "/" + test::span_text(src, t.group_span);
    }
  }
  return out;
}

// What tokens holds depends on the test: a dump line, a dump_spans line, or in EscapeDocComment
// the escaped text.
struct Case {
  const char* source;
  const char* tokens;
};

TEST(Lexer, PunctuationSpacingAndIdentifiers) {
  // Operators are not merged: `>>=` before `1` becomes `>j >j =`, the last one alone because a
  // literal follows. The quote of a lifetime is a token of its own, joined to the name, yet
  // punctuation in front of it stays alone, as in `='a`.
  const Case kCases[] = {
      {"struct S<'a> { x: &'a ::core::X<Vec<u8>>, }",
       "struct S < 'j a > { x : & 'j a :j : core :j : X < Vec < u8 >j >j , }"},
      // Joined only to an immediately following punctuation character.
      {"a::b a :: b a: :b", "a :j : b a :j : b a : : b"},
      {"x>>=1 &&&x ..= ... <- => ->", "x >j >j = `1` &j &j & x .j .j = .j .j . <j - =j > -j >"},
      {"#[a] #![b] # [c]", "# [ a ] #j ! [ b ] # [ c ]"},
      {"$x ?Sized ~const @ ^ % .", "$ x ? Sized ~ const @ ^ % ."},
      // Comments count as whitespace; a delimiter, literal or lifetime
      // after punctuation leaves it alone.
      {"a+/* c */-b +// c\n-", "a + - b + -"},
      {"=() =\"s\" =1 =x ='a =-", "= ( ) = `\"s\"` = `1` = x = 'j a =j -"},
      {"'a 'static '_ 'r#a 'r#static", "'j a 'j static 'j _ 'j r#a 'j r#static"},
      {"r#type r#fn r#abc _ __ a1 _1", "r#type r#fn r#abc _ __ a1 _1"},
      {"é ñandú 日本語 Straße ǅ x℮ µ", "é ñandú 日本語 Straße ǅ x℮ µ"},
      {"(a [b {c}]) () [] {} ((x))", "( a [ b { c } ] ) ( ) [ ] { } ( ( x ) )"},
      // Unusual whitespace: vertical tab, form feed, next line, marks and
      // separators.
      {"a\vb\fc\u0085d\u200Ee\u200Ff\u2028g\u2029h", "a b c d e f g h"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(dump(test::lex_ok(c.source).tokens), c.tokens) << c.source;
  }
}

TEST(Lexer, IdentifiersAndLifetimesInNfc) {
  // In the reordering row U+0323 has combining class 220 and U+0302 has 230, so the dot below
  // moves first and `a` composes in two steps to U+1EAD. No composed letter exists for `q` with
  // its marks, so there they only swap.
  const Case kCases[] = {
      // Angstrom sign, decomposed e acute, raw identifier, lifetimes.
      {"\u212B e\u0301 r#e\u0301 'e\u0301 '\u212B", "\u00C5 \u00E9 r#\u00E9 'j \u00E9 'j \u00C5"},
      // Hangul jamo compose; a composition-excluded letter stays apart.
      {"\u1100\u1161\u11A8 \u0915\u093C", "\uAC01 \u0915\u093C"},
      // Marks reorder by combining class before composing.
      {"a\u0302\u0323 q\u0307\u0323", "\u1EAD q\u0323\u0307"},
      // Letters of Unicode 15.0, 15.1, 16.0 and 17.0, a zero width joiner
      // (an identifier character since 15.1), a composition new in 16.0.
      {"\U00011F04 \U0002EBF0 a\u200Db \U000105C0 \U00010940 \U000105D2\u0307",
       "\U00011F04 \U0002EBF0 a\u200Db \U000105C0 \U00010940 \U000105C9"},
      // A mark of 17.0 (class 220) moves before U+0301, which then composes.
      {"a\u1ADD\u0301 a\u0301\u1ADD", "\u00E1\u1ADD \u00E1\u1ADD"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(dump(test::lex_ok(c.source).tokens), c.tokens) << c.source;
  }
  // Literals keep their text as written.
  EXPECT_EQ(test::lex_ok("\"e\u0301\"").tokens.text_of(0), "\"e\u0301\"");
}

TEST(Lexer, Literals) {
  // Each source is one literal token with the source's text.
  const char* kLiterals[] = {
      "'a'",
      "'\\''",
      "'\\\\'",
      "'\\n'",
      "'\\x7f'",
      "'\\u{10FFFF}'",
      "'\\u{1_F6_00}'",
      "'é'",
      "'\"'",
      "b'a'",
      "b'\\xff'",
      "b'\\''",
      "\"\"",
      "\"a\\\"b\"",
      "\"line\ntwo\"",
      "\"cont\\\n    inued\"",
      "\"\\u{0}\\x00\"",
      "\"tab\there\"",
      "b\"bytes\\xff\\0\"",
      "r\"raw\\n\"",
      "r#\"a \"q\" b\"#",
      "r##\"x\"#y\"##",
      "br\"raw\"",
      "br#\"x\"#",
      "c\"cstr\"",
      "c\"\\xff\\u{e9}\"",
      "cr\"raw c\"",
      "cr#\"x\"#",
      "\"suffix\"sfx",
      "'c'suf",
      "b'x'u8",
      "r\"\"_x",
      "0",
      "123",
      "1_000",
      "0x1F",
      "0x1F_u8",
      "0o17",
      "0b1010_1010",
      "0xdead_BEEFu64",
      "2i128",
      "3usize",
      "0_",
      "1__2",
      "1.0",
      "1.5e10",
      "1e10",
      "1E-3",
      "1e+3",
      "2.5E+10_f64",
      "1.0f32",
      "1f32",
      "1e3f64",
      "0.1",
      "00.5",
      "0e0",
      "1_1.2_2e3_3",
      "1e_3",
      "0x1e3",
      "1.0e-7",
  };
  for (const char* lit : kLiterals) {
    LexedSource src = test::lex_ok(lit);
    ASSERT_EQ(src.tokens.size(), 1u) << lit << ": " << dump(src.tokens);
    EXPECT_EQ(src.tokens[0].kind, TokenKind::Literal) << lit;
    // Prefix, quotes, escapes, underscores and suffix all stay in the text: `0x1F_u8` is one token
    // and is not split at `_u8`.
    EXPECT_EQ(src.tokens.text_of(0), lit);
  }
}

TEST(Lexer, NumbersNextToDots) {
  // A dot joins the number before it only if neither another dot nor the start of an identifier
  // follows. So `1.` and `1.0` are single tokens, `1..2` keeps `1` apart from two dots, and
  // `1.foo()` and `1.e3` leave the dot as punctuation, the latter without an exponent.
  const Case kCases[] = {
      {"1..2", "`1` .j . `2`"},
      {"1...2 1..=2", "`1` .j .j . `2` `1` .j .j = `2`"},
      {"1.foo()", "`1` . foo ( )"},
      {"1.", "`1.`"},
      {"1. + 2", "`1.` + `2`"},
      {"1.e3", "`1` . e3"},
      {"1._x", "`1` . _x"},
      {"1.0.1", "`1.0` . `1`"},
      // A tuple index after a dot is lexed as a float, as rustc does.
      {"x.0.1 x.0 t.1e1", "x . `0.1` x . `0` t . `1e1`"},
      {"0.. ..0", "`0` .j . .j . `0`"},
      {"-1 -1.5 - 1", "- `1` - `1.5` - `1`"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(dump(test::lex_ok(c.source).tokens), c.tokens) << c.source;
  }
}

TEST(Lexer, DocCommentsBecomeAttributes) {
  const Case kCases[] = {
      {"/// a\nx", "# [ doc = `\" a\"` ] x"},
      {"//! a", "# ! [ doc = `\" a\"` ]"},
      {"/** a\n * b\n */", "# [ doc = `\" a\\n * b\\n \"` ]"},
      {"/*! inner */", "# ! [ doc = `\" inner \"` ]"},
      {"///", "# [ doc = `\"\"` ]"},
      {"/***/ /**/ /*** x */ //// x\n/* /* nested */ */ // c", ""},
      {"/** */", "# [ doc = `\" \"` ]"},
      {"///x\r\ny", "# [ doc = `\"x\"` ] y"},
      // Escaped as Rust's `char::escape_debug` does.
      {"/// \"q\" 'a' \\ \t", "# [ doc = `\" \\\"q\\\" \\'a\\' \\\\ \\t\"` ]"},
      {"/// é e\u0301 \u200B \u00A0 \u0001 \u007F \U0001F600 \u00AD",
       "# [ doc = `\" é e\\u{301} \\u{200b} \\u{a0} \\u{1} \\u{7f} \U0001F600 \\u{ad}\"` ]"},
      {"#[derive(X)] /// a\nstruct S;", "# [ derive ( X ) ] # [ doc = `\" a\"` ] struct S ;"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(dump(test::lex_ok(c.source).tokens), c.tokens) << c.source;
  }
}

TEST(Lexer, EditionRules) {
  struct EditionCase {
    Edition edition;
    const char* source;
    const char* tokens;  // or the fault's message
  };
  // The same text changes meaning with the edition: `kind#value` is three tokens in 2018 and a
  // fault in 2021. `##` is two joined tokens in 2021 and a fault in 2024, where hashes separated
  // by spaces still pass.
  const EditionCase kCases[] = {
      // Before 2021 an unknown prefix is an identifier, a C string is `c`
      // and a string, and `'r#a` is the lifetime `'r` and `#a`.
      {Edition::E2018, "kind#value foo\"s\" foo'x'", "kind # value foo `\"s\"` foo `'x'`"},
      {Edition::E2018, "c\"x\" cr\"y\" 'r#a 'a#b", "c `\"x\"` cr `\"y\"` 'j r # a 'j a # b"},
      {Edition::E2015, "r#fn async", "r#fn async"},
      {Edition::E2021, "c\"x\" 'r#a ## #\"x\"", "`c\"x\"` 'j r#a #j # # `\"x\"`"},
      {Edition::E2021, "kind#value", "prefix `kind` is unknown"},
      // 2024 reserves `#"..."#` and `##`.
      {Edition::E2024, "# # #x c\"x\"", "# # # x `c\"x\"`"},
      {Edition::E2024, "a ## b", "reserved multi-hash token is forbidden"},
      {Edition::E2024, "a #\"x\"# b", "invalid string literal"},
      {Edition::E2024, "a #\"x b", "unterminated double quote string"},
  };
  for (const EditionCase& c : kCases) {
    LexResult r = lex(c.source, c.edition);
    // A row that fails is compared by message alone; positions are left to the Faults table.
    EXPECT_EQ(r.ok() ? dump(r.source->tokens) : r.error->message, c.tokens) << c.source;
  }
}

TEST(Lexer, SkipsByteOrderMarkAndShebang) {
  const Case kCases[] = {
      {"\xEF\xBB\xBFstruct S;", "struct S ;"},
      {"#!/usr/bin/env rust\nstruct S;", "struct S ;"},
      {"#!\nx", "x"},
      // `#!` followed by `[` is an inner attribute, also across comments.
      {"#![allow(x)]", "#j ! [ allow ( x ) ]"},
      {"#! /* c */ // c\n [a]", "#j ! [ a ]"},
      {"x\n#!/not/a/shebang", "x #j !j / not / a / shebang"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(dump(test::lex_ok(c.source).tokens), c.tokens) << c.source;
  }
}

TEST(Lexer, SpanLocations) {
  // Lines and columns start at 1 and the end is exclusive, so `struct` is 1:1..1:7. A byte order
  // mark takes no column, while a skipped shebang still counts as a line and puts the next token
  // at 2:1. A `\r\n` pair is one line break.
  const Case kCases[] = {
      {"struct S;", "struct@1:1..1:7 S@1:8..1:9 ;@1:9..1:10"},
      // Columns count characters, not bytes.
      {"é日 x", "é日@1:1..1:3 x@1:4..1:5"},
      {"(a\n [b])",
       "(@1:1..1:2/1:1..2:6 a@1:2..1:3 [@2:2..2:3/2:2..2:5 b@2:3..2:4 ]@2:4..2:5 )@2:5..2:6"},
      // Both tokens of a lifetime cover it whole.
      {"&'a T", "&@1:1..1:2 '@1:2..1:4 a@1:2..1:4 T@1:5..1:6"},
      {"::", ":@1:1..1:2 :@1:2..1:3"},
      {"\"a\nbc\" x", "\"a\nbc\"@1:1..2:4 x@2:5..2:6"},
      // Every token of a doc comment's attribute covers the comment.
      {"  /// d\nx",
       "#@1:3..1:8 [@1:3..1:8/1:3..1:8 doc@1:3..1:8 =@1:3..1:8 \" d\"@1:3..1:8 ]@1:3..1:8 "
       "x@2:1..2:2"},
      {"a\r\nb", "a@1:1..1:2 b@2:1..2:2"},
      {"\xEF\xBB\xBFx", "x@1:1..1:2"},
      {"#!shebang\nx", "x@2:1..2:2"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(dump_spans(test::lex_ok(c.source)), c.tokens) << c.source;
  }
}

TEST(Lexer, EveryTokenHasItsOwnSpanId) {
  // Ids are counted, not locations: the tokens of `/// d` share one location but need separate
  // ids. Each token adds one and each opening delimiter one more for its group, 37 in all for this
  // source.
  LexedSource src = test::lex_ok("/// d\n#[a] struct S<'a> { x: (u8, [&'a str; 2]) }");
  std::set<uint32_t> ids;
  size_t expected = 0;
  for (const Token& t : src.tokens.tokens()) {
    if (t.kind == TokenKind::Close) {
      ids.insert(t.span.id());
      expected += 1;
      continue;
    }
    ids.insert(t.span.id());
    expected += 1;
    if (t.kind == TokenKind::Open) {
      ids.insert(t.group_span.id());
      expected += 1;
    }
  }
  EXPECT_EQ(ids.size(), expected);
  // Id 0 belongs to no token. The table keeps a default entry for it, hence one entry more than
  // there are ids, 38 here.
  EXPECT_EQ(ids.count(0), 0u);
  EXPECT_EQ(src.spans.size(), expected + 1);
  EXPECT_EQ(src.spans[0], SpanLocation{});
}

struct FaultCase {
  const char* source;
  const char* message;
  uint32_t line;
  uint32_t column;
};

TEST(Lexer, Faults) {
  // Where a fault points depends on its kind. An unterminated literal is reported at its start, a
  // bad digit at the digit: in `x 0b102` the `2` is column 7. A mismatched delimiter is reported
  // at the opening one, column 11 in `fn f() { g( }`, and an unclosed one just past the end of the
  // input. If the input ends in a newline, that end still counts on the line the newline closes,
  // so `{\n\n` gives 2:2.
  const FaultCase kFaults[] = {
      {"a \"abc\n def", "unterminated double quote string", 1, 3},
      {"a b\"abc", "unterminated double quote byte string", 1, 3},
      {"a r#\"abc\"", "unterminated raw string", 1, 3},
      {"a r##x", "found invalid character; only `#` is allowed in raw string delimitation: x", 1,
       3},
      {"a /* b /* c */ d", "unterminated block comment", 1, 3},
      {"x '\\n", "unterminated character literal", 1, 3},
      {"x\n  '", "unterminated character literal", 2, 3},
      {"a € b", "unknown start of token: \\u{20ac}", 1, 3},
      {"a\u00A0b", "unknown start of token: \\u{a0}", 1, 2},
      {"x \xEF\xBB\xBF y", "unknown start of token: \\u{feff}", 1, 3},
      {"x \xFF", "stream did not contain valid UTF-8", 1, 3},
      {"x \"a\\qb\"", "unknown character escape: `q`", 1, 6},
      {"x '\\q'", "unknown character escape: `q`", 1, 5},
      {"x \"\\x80\"", "out of range hex escape", 1, 4},
      {"x \"\\x7\"", "numeric character escape is too short", 1, 4},
      {"x \"\\xg0\"", "invalid character in numeric character escape: `g`", 1, 6},
      {"x \"\\u{D800}\"", "invalid unicode character escape", 1, 4},
      {"x \"\\u{110000}\"", "invalid unicode character escape", 1, 4},
      {"x \"\\u1234\"", "incorrect unicode escape sequence", 1, 4},
      {"x \"\\u{}\"", "empty unicode escape", 1, 4},
      {"x \"\\u{_1}\"", "invalid start of unicode escape: `_`", 1, 7},
      {"x \"\\u{1234567}\"", "overlong unicode escape", 1, 4},
      {"x \"\\u{12\"", "unterminated unicode escape", 1, 4},
      {"x b\"\\u{12}\"", "unicode escape in byte string", 1, 5},
      {"x b'é'", "non-ASCII character in byte literal", 1, 5},
      {"x b\"é\"", "non-ASCII character in byte string literal", 1, 5},
      {"x br\"é\"", "non-ASCII character in raw byte string literal", 1, 6},
      {"x c\"a\\0b\"", "null characters in C string literals are not supported", 1, 6},
      {"x ''", "empty character literal", 1, 4},
      {"x 'ab'", "character literal may only contain one codepoint", 1, 3},
      {"x '\t'", "character constant must be escaped: `\\t`", 1, 4},
      {"x \"a\rb\"", "bare CR not allowed in string, use `\\r` instead", 1, 5},
      {"x r\"a\rb\"", "bare CR not allowed in raw string", 1, 6},
      {"/// a\rb\nx", "bare CR not allowed in doc-comment", 1, 6},
      {"x 1e+", "expected at least one digit in exponent", 1, 3},
      {"x 0x", "no valid digits found for number", 1, 3},
      {"x 0b_", "no valid digits found for number", 1, 3},
      {"x 0b102", "invalid digit for a base 2 literal", 1, 7},
      {"x 0o78", "invalid digit for a base 8 literal", 1, 6},
      {"x 0x1.0", "hexadecimal float literal is not supported", 1, 3},
      {"x 0b1e3", "binary float literal is not supported", 1, 3},
      {"x '1a", "lifetimes cannot start with a number", 1, 3},
      {"x foo\"bar\"", "prefix `foo` is unknown", 1, 3},
      {"x foo#bar", "prefix `foo` is unknown", 1, 3},
      {"x 'a#b", "prefix `'a` is unknown", 1, 3},
      {"x r#self", "`self` cannot be a raw identifier", 1, 3},
      {"x r#_", "`_` cannot be a raw identifier", 1, 3},
      {"x 'r#crate", "`crate` cannot be a raw lifetime", 1, 3},
      // Emoji in or after an identifier, or starting a token, make an
      // identifier the compiler refuses after reading the whole file.
      {"x a\U0001F980b", "identifiers cannot contain emoji: `a\U0001F980b`", 1, 3},
      {"x \U0001F980a", "identifiers cannot contain emoji: `\U0001F980a`", 1, 3},
      {"x \U0001F980", "Ferris cannot be used as an identifier", 1, 3},
      {"x r#a\U0001F980", "Ferris cannot be used as an identifier", 1, 6},
      {"x 'a\U0001F980", "Ferris cannot be used as an identifier", 1, 5},
      {"x a\u00A9", "identifiers cannot contain emoji: `a\u00A9`", 1, 3},
      {"x a\U0001F468\u200D\U0001F469",
       "identifiers cannot contain emoji: `a\U0001F468\u200D\U0001F469`", 1, 3},
      {"x e\u0301\U0001F980", "identifiers cannot contain emoji: `\u00E9\U0001F980`", 1, 3},
      {"x \u2796\u2796", "identifiers cannot contain emoji: `\u2796\u2796`", 1, 3},
      {"x \u2796", "unknown start of token: \\u{2796}", 1, 3},
      {"a\U0001F980 \U0001F980 \u20AC", "unknown start of token: \\u{20ac}", 1, 6},
      {"a\U0001F980 ( ]", "mismatched closing delimiter: `]`", 1, 4},
      {"a\U0001F980 b\U0001F980 (", "this file contains an unclosed delimiter", 1, 8},
      // Delimiters, with the compiler's recovery deciding which fault is
      // reported first.
      {"a ) b", "unexpected closing delimiter: `)`", 1, 3},
      {"( a ]", "mismatched closing delimiter: `]`", 1, 1},
      {"fn f() { g( }", "mismatched closing delimiter: `}`", 1, 11},
      {"{ ( ] ) ) }", "unexpected closing delimiter: `)`", 1, 9},
      {"( a ] \"abc", "unterminated double quote string", 1, 7},
      {"{ a ( b )", "this file contains an unclosed delimiter", 1, 10},
      {"{\n  a;\n", "this file contains an unclosed delimiter", 2, 6},
      {"{\n\n", "this file contains an unclosed delimiter", 2, 2},
  };
  // Rows with two faults fix which one is reported. An emoji identifier gives way to an unknown
  // character or a delimiter fault later in the source, and `( a ] "abc` reports the string at
  // column 7, not the bracket.
  for (const FaultCase& f : kFaults) {
    // No edition is given, and the row with `foo"bar"` expects an unknown prefix, so the default
    // must be an edition that rejects it; 2018 splits such text into two tokens.
    LexResult r = lex(f.source);
    ASSERT_FALSE(r.ok()) << f.source;
    EXPECT_EQ(*r.error, (LexError{f.message, f.line, f.column})) << f.source;
  }
}

// A lexer that called itself for each group would be likely to exhaust the call stack at this
// depth.
TEST(Lexer, DeepNestingDoesNotRecurse) {
  constexpr uint32_t kDepth = 100000;
  std::string text(kDepth, '(');
  text += "x";
  text.append(kDepth, ')');
  LexedSource src = test::lex_ok(text);
  ASSERT_EQ(src.tokens.size(), 2 * kDepth + 1);
  // The outermost `(` is token 0 and closes at 200000. The innermost is token 99999, the `x` is
  // 100000 and the first `)` is 100001.
  EXPECT_EQ(src.tokens[0].match, 2 * kDepth);
  EXPECT_EQ(src.tokens[kDepth - 1].match, kDepth + 1);
  EXPECT_EQ(test::span_text(src, src.tokens[0].group_span), "1:1..1:200002");

  LexResult unclosed = lex(std::string(kDepth, '['));
  ASSERT_FALSE(unclosed.ok());
  EXPECT_EQ(unclosed.error->message, "this file contains an unclosed delimiter");
}

TEST(Lexer, EscapeDocComment) {
  const Case kCases[] = {
      {"plain text", "plain text"},
      {"\"\\'\n\r\t", "\\\"\\\\\\'\\n\\r\\t"},
      {"日本 \u0301 \u2028 \uE000 \U000E0041", "日本 \\u{301} \\u{2028} \\u{e000} \\u{e0041}"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(escape_doc_comment(c.source), c.tokens) << c.source;
  }
  EXPECT_EQ(escape_doc_comment(std::string_view("\0", 1)), "\\0");
}

}  // namespace
}  // namespace vl
