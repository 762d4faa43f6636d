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
      {"T = u8", {"U"}, "T = u8", ""},
  };
  for (const ClassifyCase& c : kCases) {
    TokenStream tokens = test::lex_tokens(c.param);
    Parsed<TypeParam> parsed = parse_all(tokens, parse_type_param);
    ASSERT_TRUE(parsed.ok()) << c.param;
    TypeParam param = std::move(parsed).value();
    auto [name, counterpart] = classify_type_param(param, c.listed);
    EXPECT_EQ(name, param.ident.text) << c.param;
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

}  // namespace
}  // namespace vl
