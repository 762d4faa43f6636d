#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "derive_support.h"
#include "lib/params.h"
#include "support/words.h"

namespace vl {
namespace {

struct ClassifyCase {
  const char* param;
  // Names listed at the item level.
  MayBorrowSet listed;
  // The parameter as the impl declares it (without the helper's attributes
  // and the default).
  const char* printed;
  // The counterpart's name, empty for a plain parameter.
  const char* counterpart;
};

TEST(DeriveParams, ClassificationAndBoundRewriting) {
  const ClassifyCase kCases[] = {
      {"T", {}, "T", ""},
      {"T: ?Sized", {}, "T: ?Sized", ""},
      {"T", {"T"}, "T", "TVLParamC"},
      {"#[vorlin(may_borrow)] T", {}, "T", "TVLParamC"},
      {"#[vorlin(may_borrow)] T", {"T"}, "T", "TVLParamC"},
      {"#[vorlin(may_borrow(T))] T", {}, "T", ""},
      {"#[vorlin(clone)] T", {}, "T", ""},
      {"#[cfg(all())] #[vorlin(may_borrow)] T: ?Sized", {}, "#[cfg(all())] T", "TVLParamC"},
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
      {"T = u8", {"U"}, "T", ""},
      {"T: Clone = u8", {"T"}, "T: Clone", "TVLParamC"},
  };
  for (const ClassifyCase& c : kCases) {
    test::ItemTree t(std::string("struct S<") + c.param + ">;");
    ASSERT_TRUE(t.ok()) << c.param;
    const Tree& tree = t.tree();
    TypeParamRef param{{&tree, *t.item().generics().params().begin()}};
    const bool borrowing = is_borrowing_param(tree, param.id, c.listed);
    TokenStream printed;
    write_type_param(tree, param.id, borrowing, printed);
    EXPECT_EQ(to_text(printed), test::expected_text(c.printed)) << c.param;
    TokenStream counterpart;
    if (borrowing) {
      write_counterpart(ParamMap::Entry{param.name(), true, param.ident_span()}, counterpart);
      ASSERT_EQ(counterpart.size(), 1u) << c.param;
      EXPECT_EQ(counterpart[0].span, param.ident_span()) << c.param;
    }
    EXPECT_EQ(counterpart.empty() ? "" : counterpart.text_of(0), c.counterpart) << c.param;
  }
}

// The `:` and each `+` keep the spans of the written ones: a borrowing
// parameter's k-th `+` takes the k-th written `+`'s span.
TEST(DeriveParams, ColonAndPlusSpans) {
  test::ItemTree t("struct S<T: A + ?Sized + B + C>;");
  const Tree& tree = t.tree();
  NodeId param = *t.item().generics().params().begin();
  const Span colon = test::span_of(t.tokens(), ":");
  const Span plus0 = test::span_of(t.tokens(), "+", 0);
  const Span plus1 = test::span_of(t.tokens(), "+", 1);
  const Span plus2 = test::span_of(t.tokens(), "+", 2);
  TokenStream plain;
  write_type_param(tree, param, false, plain);
  ASSERT_EQ(to_text(plain), "T : A + ? Sized + B + C");
  EXPECT_EQ(plain[1].span, colon);
  EXPECT_EQ(plain[3].span, plus0);
  EXPECT_EQ(plain[6].span, plus1);
  EXPECT_EQ(plain[8].span, plus2);
  TokenStream borrowing;
  write_type_param(tree, param, true, borrowing);
  ASSERT_EQ(to_text(borrowing), "T : C + B + A");
  EXPECT_EQ(borrowing[1].span, colon);
  EXPECT_EQ(borrowing[3].span, plus0);
  EXPECT_EQ(borrowing[5].span, plus1);
}

// A bound from a macro's `$b:path` comes in an invisible group; the `+`
// after it still keeps its span.
TEST(DeriveParams, PlusAfterABoundInAnInvisibleGroup) {
  TokenStream ts;
  TokenBuilder b(ts, Span::from_id(5));
  b.ident("struct").ident("S").punct("<").ident("T").at(Span::from_id(6)).punct(":");
  b.at(Span::from_id(7)).group(Delim::None, [](TokenBuilder& g) {
    g.at(Span::from_id(8)).ident("Clone");
  });
  b.at(Span::from_id(9)).punct("+");
  b.at(Span::from_id(10)).ident("Send");
  b.punct(">").punct(";");
  test::ItemTree t(ts);
  ASSERT_TRUE(t.ok());
  NodeId param = *t.item().generics().params().begin();
  for (bool borrowing : {false, true}) {
    TokenStream out;
    write_type_param(t.tree(), param, borrowing, out);
    ASSERT_EQ(test::words(out), borrowing ? "T : Send + Clone" : "T : Clone + Send");
    uint32_t plus = 0;
    while (plus < out.size() && !(out[plus].kind == TokenKind::Punct && out[plus].ch == '+')) {
      ++plus;
    }
    ASSERT_LT(plus, out.size());
    EXPECT_EQ(out[plus].span, Span::from_id(9)) << borrowing;
  }
}

TEST(DeriveParams, HasBorrowingParam) {
  ParamMap none;
  EXPECT_FALSE(none.has_borrowing());
  ParamMap plain;
  plain.add("T", false);
  plain.add("U", false);
  EXPECT_FALSE(plain.has_borrowing());
  ParamMap one;
  one.add("T", false);
  one.add("U", true);
  EXPECT_TRUE(one.has_borrowing());
  // A name given twice takes its last classification.
  ParamMap twice;
  twice.add("T", true);
  twice.add("T", false);
  EXPECT_FALSE(twice.has_borrowing());
}

// Few names are scanned, many go through an index: both answer alike,
// whatever order the names come in, and keep that order.
TEST(DeriveParams, ParamMapFindsEveryNameBeforeAndAfterItsIndex) {
  const Span kFirst = Span::from_id(77);
  for (size_t count : {size_t{3}, size_t{40}}) {
    ParamMap map;
    std::vector<std::string> names;
    // The map views the names: they must not move.
    names.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      // Out of order: Z39, A1, Z37, A3, ...
      names.push_back((i % 2 == 0 ? "Z" : "A") + std::to_string(count - i));
      map.add(names.back(), false);
    }
    map.add("r#A1", true);
    map.add(names[0], true, kFirst);
    ASSERT_EQ(map.size(), count + 2);
    for (size_t i = 0; i < count; ++i) {
      EXPECT_EQ(map.begin()[i].name, names[i]);
      ASSERT_NE(map.find(names[i]), nullptr) << names[i];
      EXPECT_EQ(map.find(names[i])->name, names[i]);
    }
    // The later entry of a name is the one found.
    EXPECT_TRUE(map.find(names[0])->borrowing);
    EXPECT_EQ(map.find(names[0])->span, kFirst);
    EXPECT_EQ(map.find("Q"), nullptr);
    EXPECT_EQ(map.find("Z"), nullptr);
    EXPECT_EQ(map.find("r#Q"), nullptr);
    // `r#A1` has an entry of its own; `r#Z...` finds the plain spelling.
    EXPECT_EQ(map.find_either_spelling("r#A1")->name, "r#A1");
    EXPECT_TRUE(map.find_either_spelling("r#A1")->borrowing);
    EXPECT_EQ(map.find_either_spelling("r#" + names[2])->name, names[2]);
    EXPECT_EQ(map.find_either_spelling("r#Q"), nullptr);
    map.add("Q", true);
    EXPECT_TRUE(map.find_either_spelling("Q")->borrowing);
    EXPECT_FALSE(map.find(names[1])->borrowing);
    EXPECT_EQ(map.find("A3") != nullptr, count > 3);
  }
}

}  // namespace
}  // namespace vl
