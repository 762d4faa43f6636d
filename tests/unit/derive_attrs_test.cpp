#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "derive_support.h"
#include "lib/attrs.h"

namespace vl {
namespace {

// An item carrying `attrs`, whose attributes the tests read.
auto item_with(std::string_view attrs) -> std::unique_ptr<test::ItemTree> {
  return std::make_unique<test::ItemTree>(std::string(attrs) + " struct S;");
}

// The `#` of the item's `i`-th attribute.
auto pound_of(const test::ItemTree& t, size_t i) -> Span {
  for (NodeId attr : t.item().attrs()) {
    if (i-- == 0) {
      return AttributeRef{{&t.tree(), attr}}.pound_span();
    }
  }
  ADD_FAILURE() << "no attribute";
  return Span::call_site();
}

struct HasAttrCase {
  const char* attrs;
  bool clone;
};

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
    auto t = item_with(c.attrs);
    EXPECT_EQ(has_attr(t->tree(), t->item().attrs(), "clone"), c.clone) << c.attrs;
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
    auto t = item_with(c.attrs);
    ASSERT_EQ(t->item().attrs().begin() != t->item().attrs().end(), true) << c.attrs;
    AttributeRef attr{{&t->tree(), *t->item().attrs().begin()}};
    std::string word(t->tokens().text_of(attr.args_inner_begin()));
    EXPECT_EQ(has_attr(t->tree(), t->item().attrs(), word), c.clone) << c.attrs;
  }
}

// The expected names stand in sorted order, since the test sorts what it gets before comparing.
struct SetCase {
  const char* attrs;
  std::vector<std::string> set;
};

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
    auto t = item_with(c.attrs);
    MayBorrowAttr result = get_may_borrow_attr(t->tree(), t->item().attrs());
    ASSERT_FALSE(result.malformed) << c.attrs;
    const MayBorrowSet& set = result.set;
    EXPECT_TRUE(std::is_sorted(set.begin(), set.end())) << c.attrs;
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
    auto t = item_with(c.attrs);
    MayBorrowAttr result = get_may_borrow_attr(t->tree(), t->item().attrs());
    ASSERT_TRUE(result.malformed) << c.attrs;
    EXPECT_EQ(result.at, pound_of(*t, c.at)) << c.attrs;
  }
}

}  // namespace
}  // namespace vl
