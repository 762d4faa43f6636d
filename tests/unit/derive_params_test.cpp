/*
 * Tests how a type parameter is classed as plain or borrowing, and the map from parameter names to
 * optional counterparts. Classifying rewrites a parsed parameter and may return a counterpart
 * named after it. The map keeps insertion order, and has_borrowing_param asks whether an entry in
 * it has a counterpart.
 */
#include <gtest/gtest.h>

#include <string>

#include "derive_support.h"
#include "lib/params.h"

namespace vl {
namespace {

struct ClassifyCase {
  const char* param;
  // Names listed at the item level.
  MayBorrowSet listed;
  // The parameter as it stands in the impl afterwards.
  const char* printed;
  // The counterpart's name, empty for a plain parameter.
  const char* counterpart;
};

// A parameter borrows if it is listed or carries a bare `may_borrow`; `may_borrow(T)` on the
// parameter itself does not count. Bounds change for borrowing parameters only: a plain `?Sized`
// goes, even in parentheses, while path spellings such as `?::Sized` stay, and the rest come out
// in reverse. The counterpart's name drops `r#`.
TEST(DeriveParams, ClassificationAndBoundRewriting) {
  const ClassifyCase kCases[] = {
      {"T", {}, "T", ""},
      {"T: ?Sized", {}, "T: ?Sized", ""},
      {"T", {"T"}, "T", "TVLParamC"},
      {"#[vorlin(may_borrow)] T", {}, "#[vorlin(may_borrow)] T", "TVLParamC"},
      {"#[vorlin(may_borrow)] T", {"T"}, "#[vorlin(may_borrow)] T", "TVLParamC"},
      {"#[vorlin(may_borrow(T))] T", {}, "#[vorlin(may_borrow(T))] T", ""},
      {"#[vorlin(clone)] T", {}, "#[vorlin(clone)] T", ""},
      {"T: ?Sized + Clone + Debug", {"T"}, "T: Debug + Clone", "TVLParamC"},
      {"T: ?Sized", {"T"}, "T", "TVLParamC"},
      {"T: Clone + ?Sized", {"T"}, "T: Clone", "TVLParamC"},
      {"T: (?Sized) + for<'a> Fn(&'a u8)", {"T"}, "T: for<'a> Fn(&'a u8)", "TVLParamC"},
      {"T: ?core::marker::Sized", {"T"}, "T: ?core::marker::Sized", "TVLParamC"},
      {"T: ?::Sized", {"T"}, "T: ?::Sized", "TVLParamC"},
      {"T: Sized", {"T"}, "T: Sized", "TVLParamC"},
      {"T: 'a + Copy", {"T"}, "T: Copy + 'a", "TVLParamC"},
      {"T:", {"T"}, "T", "TVLParamC"},
      {"Item", {"Item"}, "Item", "ItemVLParamC"},
      {"r#T", {"r#T"}, "r#T", "TVLParamC"},
      {"r#ATypeParameterNameLongEnoughThatItsCounterpartTakesTheHeap",
       {"r#ATypeParameterNameLongEnoughThatItsCounterpartTakesTheHeap"},
       "r#ATypeParameterNameLongEnoughThatItsCounterpartTakesTheHeap",
       "ATypeParameterNameLongEnoughThatItsCounterpartTakesTheHeapVLParamC"},
      {"T = u8", {"U"}, "T = u8", ""},
  };
  for (const ClassifyCase& c : kCases) {
    TokenStream tokens = test::lex_tokens(c.param);
    Parsed<TypeParam> parsed = parse_all(tokens, parse_type_param);
    ASSERT_TRUE(parsed.ok()) << c.param;
    TypeParam param = std::move(parsed).value();
    // Rewrites `param` in place, so it is printed after this call. Defaults and helper attributes
    // are still there at this stage.
    std::optional<Ident> counterpart = classify_type_param(param, c.listed);
    TokenStream printed;
    to_tokens(param, printed);
    EXPECT_EQ(to_text(printed), test::expected_text(c.printed)) << c.param;
    EXPECT_EQ(counterpart ? counterpart->text : "", c.counterpart) << c.param;
    if (counterpart) {
      EXPECT_EQ(counterpart->span, param.ident.span) << c.param;
    }
  }
}

TEST(DeriveParams, HasBorrowingParam) {
  EXPECT_FALSE(has_borrowing_param({}));
  EXPECT_FALSE(has_borrowing_param({{"T", std::nullopt}, {"U", std::nullopt}}));
  EXPECT_TRUE(has_borrowing_param({{"T", std::nullopt}, {"U", Ident{"UVLParamC", {}}}}));
}

// Few names are scanned, many go through an index: both answer alike,
// whatever order the names come in, and keep that order.
TEST(DeriveParams, ParamMapFindsEveryNameBeforeAndAfterItsIndex) {
  for (size_t count : {size_t{3}, size_t{40}}) {
    ParamMap map;
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i) {
      // Out of order: Z39, A1, Z37, A3, ...
      names.push_back((i % 2 == 0 ? "Z" : "A") + std::to_string(count - i));
      EXPECT_TRUE(map.emplace(names.back(), std::nullopt));
    }
    // A raw name is a key of its own. With 40 names a plain `A1` exists too, and the two must not
    // merge.
    map.insert_or_assign("r#A1", Ident{"A1VLParamC", {}});
    map.insert_or_assign(names[0], Ident{"FirstVLParamC", {}});
    // emplace refuses a name already present and leaves its value alone, which the FirstVLParamC
    // check below confirms.
    EXPECT_FALSE(map.emplace(names[0], std::nullopt));
    // Only `r#A1` added an entry; assigning to names[0] replaced its value in place.
    ASSERT_EQ(map.size(), count + 1);
    for (size_t i = 0; i < count; ++i) {
      EXPECT_EQ(map.begin()[i].first, names[i]);
      ASSERT_NE(map.find(names[i]), nullptr) << names[i];
      EXPECT_EQ(map.find(names[i])->first, names[i]);
    }
    EXPECT_EQ(map.find(names[0])->second->text, "FirstVLParamC");
    EXPECT_EQ(map.find("Q"), nullptr);
    // A mere prefix of stored names must not match.
    EXPECT_EQ(map.find("Z"), nullptr);
    EXPECT_EQ(map.find("r#Q"), nullptr);
    // `r#A1` has an entry of its own; `r#Z...` finds the plain spelling.
    EXPECT_EQ(map.find_either_spelling("r#A1")->second->text, "A1VLParamC");
    EXPECT_EQ(map.find_either_spelling("r#" + names[2])->first, names[2]);
    EXPECT_EQ(map.find_either_spelling("r#Q"), nullptr);
    // The index must also take in names added after lookups have begun.
    map["Q"] = Ident{"QVLParamC", {}};
    EXPECT_EQ(map.find_either_spelling("Q")->second->text, "QVLParamC");
    // With 40 names `A3` is present without a counterpart; with 3 it is absent and gets inserted
    // empty.
    EXPECT_FALSE(map["A3"].has_value());
  }
}

}  // namespace
}  // namespace vl
