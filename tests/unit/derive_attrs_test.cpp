/*
 * Tests the two readers of helper attributes: has_attr, which looks for one word, and
 * get_may_borrow_attr, which returns either a set of names or the span of the attribute whose list
 * is malformed. Each case is a string of outer attributes that is lexed, parsed by attrs_of and
 * handed to the reader under test. The case's source text is streamed into its checks, so a
 * failure names the input that caused it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "derive_support.h"
#include "lib/attrs.h"

namespace vl {
namespace {

// Parses the whole stream as outer attributes. A parse fault is recorded here as a non-fatal
// failure and gives an empty vector, so the caller's loop goes on to its next case.
auto attrs_of(const TokenStream& tokens) -> std::vector<Attribute> {
  Parsed<std::vector<Attribute>> attrs = parse_all(tokens, parse_outer_attributes);
  EXPECT_TRUE(attrs.ok()) << (attrs.ok() ? "" : attrs.error().message);
  return attrs.ok() ? std::move(attrs).value() : std::vector<Attribute>{};
}

struct HasAttrCase {
  const char* attrs;
  bool clone;
};

// The attribute's own path is not looked at, so `#[other(clone)]` matches, but the delimiters must
// hold exactly one plain identifier: a trailing comma, a path, `r#`, a string or an inner group
// rules it out. One matching attribute among several is enough.
TEST(DeriveAttrs, HasAttrMatchesOneIdentifierInAnyDelimiter) {
  const HasAttrCase kCases[] = {
      {"#[vorlin(clone)]", true},
      {"#[vorlin[clone]]", true},
      {"#[vorlin{clone}]", true},
      {"#[other(clone)]", true},
      {"#[doc = \"x\"] #[serde(rename = \"y\")] #[vorlin(clone)]", true},
      {"#[vorlin(clone, clone)]", false},
      {"#[vorlin(clone,)]", false},
      {"#[vorlin(r#clone)]", false},
      {"#[vorlin()]", false},
      {"#[vorlin]", false},
      {"#[vorlin = clone]", false},
      {"#[vorlin(a::clone)]", false},
      {"#[vorlin(\"clone\")]", false},
      {"#[vorlin((clone))]", false},
      {"#[vorlin(may_borrow)]", false},
      {"#[clone]", false},
  };
  for (const HasAttrCase& c : kCases) {
    EXPECT_EQ(has_attr(attrs_of(test::lex_tokens(c.attrs)), "clone"), c.clone) << c.attrs;
  }
}

TEST(DeriveAttrs, KeywordsAreNoIdentifiers) {
  // Strict and reserved keywords of 2021 and `_` never match; weak keywords
  // and `gen` do.
  const HasAttrCase kCases[] = {
      {"#[vorlin(self)]", false}, {"#[vorlin(async)]", false},  {"#[vorlin(try)]", false},
      {"#[vorlin(_)]", false},    {"#[vorlin(Self)]", false},   {"#[vorlin(abstract)]", false},
      {"#[vorlin(union)]", true}, {"#[vorlin(default)]", true}, {"#[vorlin(auto)]", true},
      {"#[vorlin(gen)]", true},
  };
  for (const HasAttrCase& c : kCases) {
    std::vector<Attribute> attrs = attrs_of(test::lex_tokens(c.attrs));
    // Fatal, because attrs[0] below needs an element.
    ASSERT_EQ(attrs.size(), 1u) << c.attrs;
    const TokenStream& args = attrs[0].args.tokens;
    // The word asked for is the argument's own text, so a false result comes from the keyword rule
    // and not from a difference in spelling.
    std::string word(args.text_of(0));
    EXPECT_EQ(has_attr(attrs, word), c.clone) << c.attrs;
  }
}

// The expected names stand in sorted order, since the test sorts what it gets before comparing.
struct SetCase {
  const char* attrs;
  std::vector<std::string> set;
};

// Lists from several attributes are joined and duplicates collapse: `T, T` gives {T}. A raw name
// keeps its `r#`.
TEST(DeriveAttrs, MayBorrowSets) {
  const SetCase kCases[] = {
      {"#[vorlin(may_borrow(T, U,))]", {"T", "U"}},
      {"#[vorlin(may_borrow(T))] #[vorlin(may_borrow(U))]", {"T", "U"}},
      {"#[vorlin(may_borrow(T, T))]", {"T"}},
      {"#[vorlin(may_borrow())]", {}},
      {"#[vorlin[may_borrow{A}]]", {"A"}},
      {"#[other(may_borrow[A, r#B])]", {"A", "r#B"}},
      {"#[vorlin(may_borrow(union, gen))]", {"gen", "union"}},
      // Other shapes are skipped without a report.
      {"#[vorlin(may_borrow)]", {}},
      {"#[vorlin(maybe_borrow(T))]", {}},
      {"#[vorlin(clone)]", {}},
      {"#[vorlin(may_borrow(A), clone)]", {}},
      {"#[vorlin(may_borrow = A)]", {}},
      {"#[vorlin(a::may_borrow(A))]", {}},
      {"#[vorlin(::may_borrow(A))]", {}},
      {"#[vorlin(may_borrow(A)(B))]", {}},
      {"#[vorlin(r#may_borrow(A))]", {}},
      {"#[may_borrow(A)] #[vorlin] #[doc = \"may_borrow(A)\"]", {}},
  };
  for (const SetCase& c : kCases) {
    auto result = get_may_borrow_attr(attrs_of(test::lex_tokens(c.attrs)));
    ASSERT_TRUE(vl::holds_alternative<MayBorrowSet>(result)) << c.attrs;
    const MayBorrowSet& set = vl::get<MayBorrowSet>(result);
    std::vector<std::string> got(set.begin(), set.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.set) << c.attrs;
  }
}

struct ErrorCase {
  const char* attrs;
  // Index of the attribute whose `#` is reported.
  size_t at;
};

TEST(DeriveAttrs, MalformedMayBorrowListIsReportedAtItsAttribute) {
  const ErrorCase kCases[] = {
      {"#[vorlin(may_borrow('a))]", 0},
      {"#[vorlin(may_borrow(T::U))]", 0},
      {"#[vorlin(may_borrow(A B))]", 0},
      {"#[vorlin(may_borrow(1))]", 0},
      {"#[vorlin(may_borrow(Self))]", 0},
      {"#[vorlin(may_borrow(_))]", 0},
      {"#[vorlin(may_borrow(,))]", 0},
      {"#[vorlin(may_borrow(A,,B))]", 0},
      {"#[vorlin(may_borrow(A<T>))]", 0},
      {"#[vorlin(may_borrow((A)))]", 0},
      {"#[doc = \"x\"] #[vorlin(may_borrow(T))] #[vorlin(may_borrow(1))] #[vorlin(may_borrow(2))]",
       2},
  };
  for (const ErrorCase& c : kCases) {
    std::vector<Attribute> attrs = attrs_of(test::lex_tokens(c.attrs));
    auto result = get_may_borrow_attr(attrs);
    ASSERT_TRUE(vl::holds_alternative<Span>(result)) << c.attrs;
    // `at` counts all attributes from 0. In the last case the doc attribute is 0 and the good list
    // 1, so 2 is the first malformed list; the one at 3 goes unreported.
    EXPECT_EQ(vl::get<Span>(result), attrs[c.at].pound_token) << c.attrs;
  }
}

}  // namespace
}  // namespace vl
