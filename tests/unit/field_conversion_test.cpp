/*
 * Converts one field at a time into an expression over its binding and compares the tokens, along
 * with the where-predicate the call may append to a list. A type holding neither a borrow nor a
 * parameter is copied, a clone attribute gives a clone call, and the rest go through a trait call.
 * Just those trait calls whose type mentions a parameter add a predicate. Two tables cover the
 * choice by text; the tests after them cover spans, spacing, the order of predicates and whether a
 * predicate parses.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "derive_support.h"
#include "lib/field_conversion.h"
#include "parse/parse_stream.h"
#include "support/lex.h"
#include "support/words.h"

namespace vl {
namespace {

using test::words;

// Handed to the map as the span of `T`, so that a token carrying it can be traced back to the
// parameter and not to the field's text.
const Span kCounterpartSpan = Span::from_id(4000);

// `U` is plain in every case and only `T` changes. `N` is left out on purpose of the array cases:
// with no entry it counts as no parameter, so `[u8; N]` is copied.
auto param_map(bool t_borrowing) -> ParamMap {
  ParamMap map;
  map.add("U", false);
  map.add("T", t_borrowing, kCounterpartSpan);
  return map;
}

// A positional field from `#[attrs] type`, in a tuple struct.
class FieldOf : public test::ItemTree {
 public:
  // The text is pasted between the parentheses, so attributes may lead it: `#[vorlin(clone)]
  // String` becomes `struct S(#[vorlin(clone)] String);`.
  explicit FieldOf(std::string_view text)
      : test::ItemTree("struct S(" + std::string(text) + ");") {}
  // Takes the first field without a check, so the text has to parse to at least one. With a comma
  // outside brackets there would be more fields, and the later ones would be ignored.
  auto field() const -> NodeId { return *item().fields().fields().begin(); }
};

// Lexes the expected text so that both sides of a comparison pass through the same token printer.
// It overloads the `words` that takes tokens.
auto words(std::string_view text) -> std::string { return words(test::lex_ok(text).tokens); }

// `t_borrowing` affects the source side of the trait call: `T` is written there as `TVLParamC`
// when true and stays `T` when false. The target side keeps `T` either way.
struct ConversionCase {
  std::string_view field;
  bool t_borrowing;
  std::string_view predicate;  // empty: none appended
  std::string_view expr;
};

// Lifetimes become `'vl` in the target type and `'vl_inner` in the source type. With `T`
// borrowing, `Option<&'a T>` thus has the target `Option<&'vl T>` and the source
// `Option<&'vl_inner TVLParamC>`. A lifetime alone, as in `&'a str`, selects the trait call but
// needs no predicate.
const ConversionCase kWorkedExamples[] = {
    {"u32", false, "", "*__binding_0"},
    {"&'static str", false, "", "*__binding_0"},
    {"[u8; N]", false, "", "*__binding_0"},
    {"&'a str", false, "",
     "<&'vl str as vorlin::VorLin<'vl, &'vl_inner str>>::vor_lin(__binding_0)"},
    {"Cow<'a, str>", false, "",
     "<Cow<'vl, str> as vorlin::VorLin<'vl, Cow<'vl_inner, str>>>::vor_lin(__binding_0)"},
    {"PhantomData<&'a ()>", false, "",
     "<PhantomData<&'vl ()> as vorlin::VorLin<'vl, PhantomData<&'vl_inner "
     "()>>>::vor_lin(__binding_0)"},
    {"Box<dyn Trait + 'a>", false, "",
     "<Box<dyn Trait + 'vl> as vorlin::VorLin<'vl, Box<dyn Trait + "
     "'vl_inner>>>::vor_lin(__binding_0)"},
    {"T", false, "T: vorlin::VorLin<'vl, T>",
     "<T as vorlin::VorLin<'vl, T>>::vor_lin(__binding_0)"},
    {"T", true, "T: vorlin::VorLin<'vl, TVLParamC>",
     "<T as vorlin::VorLin<'vl, TVLParamC>>::vor_lin(__binding_0)"},
    {"[T; N]", false, "[T; N]: vorlin::VorLin<'vl, [T; N]>",
     "<[T; N] as vorlin::VorLin<'vl, [T; N]>>::vor_lin(__binding_0)"},
    {"Option<&'a T>", false, "Option<&'vl T>: vorlin::VorLin<'vl, Option<&'vl_inner T>>",
     "<Option<&'vl T> as vorlin::VorLin<'vl, Option<&'vl_inner T>>>::vor_lin(__binding_0)"},
    {"Option<&'a T>", true, "Option<&'vl T>: vorlin::VorLin<'vl, Option<&'vl_inner TVLParamC>>",
     "<Option<&'vl T> as vorlin::VorLin<'vl, Option<&'vl_inner TVLParamC>>>::vor_lin(__binding_0)"},
    {"<T as Trait<'a>>::Assoc", false,
     "<T as Trait<'vl>>::Assoc: vorlin::VorLin<'vl, <T as Trait<'vl_inner>>::Assoc>",
     "< <T as Trait<'vl>>::Assoc as vorlin::VorLin<'vl, <T as "
     "Trait<'vl_inner>>::Assoc>>::vor_lin(__binding_0)"},
    {"<T as Trait>::Assoc", true,
     "<T as Trait>::Assoc: vorlin::VorLin<'vl, <TVLParamC as Trait>::Assoc>",
     "< <T as Trait>::Assoc as vorlin::VorLin<'vl, <TVLParamC as "
     "Trait>::Assoc>>::vor_lin(__binding_0)"},
    {"T::Assoc", false, "", "*__binding_0"},
    {"T::Assoc", true, "", "*__binding_0"},
};

// The `doc` row shows that another attribute leaves the choice to the type.
const ConversionCase kEdgeCases[] = {
    // The clone attribute wins over everything the type holds.
    {"#[vorlin(clone)] &'a T", true, "", "__binding_0.clone()"},
    {"#[vorlin(clone)] String", false, "", "__binding_0.clone()"},
    {"#[doc = \"x\"] &'a str", false, "",
     "<&'vl str as vorlin::VorLin<'vl, &'vl_inner str>>::vor_lin(__binding_0)"},
    // `'static` borrows nothing and stays as written.
    {"(&'static str, T)", false, "(&'static str, T): vorlin::VorLin<'vl, (&'static str, T)>",
     "<(&'static str, T) as vorlin::VorLin<'vl, (&'static str, T)>>::vor_lin(__binding_0)"},
    {"(&'a str, &'static str)", false, "",
     "<(&'vl str, &'static str) as vorlin::VorLin<'vl, (&'vl_inner str, &'static "
     "str)>>::vor_lin(__binding_0)"},
    // A plain parameter alone selects the trait call.
    {"Vec<U>", true, "Vec<U>: vorlin::VorLin<'vl, Vec<U>>",
     "<Vec<U> as vorlin::VorLin<'vl, Vec<U>>>::vor_lin(__binding_0)"},
    // A binder's lifetimes are no borrows and stay: the function pointer is
    // copied.
    {"for<'b> fn(&'b u8)", false, "", "*__binding_0"},
    {"fn(&'_ str) -> &'_ str", false, "",
     "<fn(&'vl str) -> &'vl str as vorlin::VorLin<'vl, fn(&'vl_inner str) -> &'vl_inner "
     "str>>::vor_lin(__binding_0)"},
    {"Box<dyn for<'b> Fn(&'b T) + 'a>", true,
     "Box<dyn for<'b> Fn(&'b T) + 'vl>: vorlin::VorLin<'vl, Box<dyn for<'b> Fn(&'b TVLParamC) + "
     "'vl_inner>>",
     "<Box<dyn for<'b> Fn(&'b T) + 'vl> as vorlin::VorLin<'vl, Box<dyn for<'b> Fn(&'b TVLParamC) "
     "+ 'vl_inner>>>::vor_lin(__binding_0)"},
    // Parameters seen only as a path's first segment or in macro tokens.
    {"[u8; T::LEN]", true, "", "*__binding_0"},
    {"m!(T, &'a u8)", true, "", "*__binding_0"},
};

class ConversionTable : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ConversionTable, PredicateAndExpression) {
  const ConversionCase& c = GetParam();
  std::vector<TokenStream> preds;
  FieldOf f(c.field);
  TokenStream expr = convert_field(f.tree(), f.field(), 0, param_map(c.t_borrowing), preds);
  EXPECT_EQ(words(expr), words(c.expr)) << c.field;
  // The list starts empty for each case, so its size tells exactly what this one call appended.
  if (c.predicate.empty()) {
    EXPECT_TRUE(preds.empty()) << c.field;
  } else {
    ASSERT_EQ(preds.size(), 1u) << c.field;
    EXPECT_EQ(words(preds[0]), words(c.predicate)) << c.field;
  }
}

INSTANTIATE_TEST_SUITE_P(Worked, ConversionTable, ::testing::ValuesIn(kWorkedExamples));
INSTANTIATE_TEST_SUITE_P(Edges, ConversionTable, ::testing::ValuesIn(kEdgeCases));

TEST(ConvertField, TraitCallTokensAndSpans) {
  FieldOf f("<T as Trait>::Assoc");
  std::vector<TokenStream> preds;
  // Position 2 differs from the field's real place, 0, which shows that the binding's name comes
  // from the argument and not from the tree.
  TokenStream ts = convert_field(f.tree(), f.field(), 2, param_map(true), preds);
  // The checks below index back to `n - 8` with an unsigned `n`, which would wrap around on a
  // shorter stream.
  ASSERT_GE(ts.size(), 8u);

  // The call's own `<` stands alone before the qualified path's `<`.
  EXPECT_EQ(ts[0].kind, TokenKind::Punct);
  EXPECT_EQ(ts[0].ch, '<');
  // A joint `<` would run together with the one after it and read as `<<`.
  EXPECT_EQ(ts[0].spacing, Spacing::Alone);
  EXPECT_EQ(ts[0].span, Span::call_site());
  EXPECT_EQ(ts[1].ch, '<');
  EXPECT_NE(ts[1].span, Span::call_site());

  // `... >> :: vor_lin ( __binding_2 )`: the two closing `>` are one joined run.
  uint32_t n = ts.size();
  // Counted back from the end: 1 is `)`, 2 the binding, 3 `(`, 4 the method, 5 and 6 the `::`, 7
  // and 8 the closing `>`. The source type ends in `Assoc`, so no `>` of its own joins the run.
  EXPECT_EQ(ts[n - 1].kind, TokenKind::Close);
  EXPECT_EQ(ts.text_of(n - 2), "__binding_2");
  EXPECT_EQ(ts[n - 2].span, Span::call_site());
  EXPECT_EQ(ts.text_of(n - 4), "vor_lin");
  EXPECT_EQ(ts[n - 5].ch, ':');
  EXPECT_EQ(ts[n - 6].ch, ':');
  EXPECT_EQ(ts[n - 6].spacing, Spacing::Joint);
  EXPECT_EQ(ts[n - 7].ch, '>');
  EXPECT_EQ(ts[n - 7].spacing, Spacing::Alone);
  EXPECT_EQ(ts[n - 8].ch, '>');
  EXPECT_EQ(ts[n - 8].spacing, Spacing::Joint);
  for (uint32_t i = n - 8; i < n; ++i) {
    EXPECT_EQ(ts[i].span, Span::call_site()) << i;
  }

  // The field's own tokens keep their spans, the counterpart keeps its
  // parameter's, the template's identifiers are on the call site.
  bool saw_counterpart = false;
  for (uint32_t i = 0; i < n; ++i) {
    if (ts[i].kind != TokenKind::Ident) {
      continue;
    }
    std::string_view text = ts.text_of(i);
    // A lifetime is two tokens, an apostrophe and an identifier, so the identifier alone can't
    // show what it is. This field has no lifetime of its own, so one found here belongs to the
    // template.
    bool is_lifetime = i > 0 && ts[i - 1].kind == TokenKind::Punct && ts[i - 1].ch == '\'';
    // `as` occurs both in the template and in the field's `<T as Trait>`; the word after it tells
    // which one this is.
    bool is_template = is_lifetime || text == "vorlin" || text == "VorLin" || text == "vor_lin" ||
                       (text == "as" && ts.text_of(i + 1) == "vorlin");
    if (text == "TVLParamC") {
      EXPECT_EQ(ts[i].span, kCounterpartSpan);
      saw_counterpart = true;
    } else if (is_template || text == "__binding_2") {
      EXPECT_EQ(ts[i].span, Span::call_site()) << text;
    } else {
      EXPECT_NE(ts[i].span, Span::call_site()) << text;
    }
  }
  // Makes sure the counterpart branch ran, since the loop would also pass if the name were
  // missing.
  EXPECT_TRUE(saw_counterpart);
}

TEST(ConvertField, CloneAndCopyTokens) {
  std::vector<TokenStream> preds;
  FieldOf cloned("#[vorlin(clone)] &'a T");
  // The type holds both a lifetime and a borrowing parameter, either of which would otherwise lead
  // to the trait call. The shared list must still be empty after both conversions.
  TokenStream clone = convert_field(cloned.tree(), cloned.field(), 1, param_map(true), preds);
  EXPECT_EQ(to_text(clone), "__binding_1 . clone ( )");
  FieldOf copied("u8");
  TokenStream copy = convert_field(copied.tree(), copied.field(), 4, param_map(true), preds);
  EXPECT_EQ(to_text(copy), "* __binding_4");
  for (const TokenStream* ts : {&clone, &copy}) {
    for (const Token& t : ts->tokens()) {
      EXPECT_EQ(t.span, Span::call_site());
    }
  }
  EXPECT_TRUE(preds.empty());
}

TEST(ConvertField, PredicatesAppendInCallOrderUnmerged) {
  ParamMap map = param_map(false);
  std::vector<TokenStream> preds;
  // Five fields give three predicates: `&'a str` and `u8` add none, and the second `T` adds its
  // own again, since nothing is merged at this stage.
  const char* fields[] = {"T", "&'a str", "T", "Vec<T>", "u8"};
  for (size_t i = 0; i < std::size(fields); ++i) {
    // Destroyed at the end of each round while the predicates are read after the loop, so these
    // must not depend on the field's tree.
    FieldOf f(fields[i]);
    (void)convert_field(f.tree(), f.field(), i, map, preds);
  }
  ASSERT_EQ(preds.size(), 3u);
  EXPECT_EQ(words(preds[0]), words("T: vorlin::VorLin<'vl, T>"));
  EXPECT_EQ(words(preds[1]), words("T: vorlin::VorLin<'vl, T>"));
  EXPECT_EQ(words(preds[2]), words("Vec<T>: vorlin::VorLin<'vl, Vec<T>>"));
}

TEST(ConvertField, PredicateIsAWherePredicateOverTheRewrittenTypes) {
  std::vector<TokenStream> preds;
  FieldOf f("Option<&'a T>");
  (void)convert_field(f.tree(), f.field(), 0, param_map(true), preds);
  ASSERT_EQ(preds.size(), 1u);
  // Parsed as a where-predicate and printed back, it is the same tokens.
  test::TreeOf back(preds[0], parse_where_predicate);
  ASSERT_TRUE(back.ok());
  // Compares the streams themselves, not their text, so a token lost or changed by parsing and
  // printing shows up.
  EXPECT_EQ(test::printed(back.tree(), back.root()), preds[0]);
  EXPECT_EQ(back.tree().kind(back.root()), NodeKind::PredicateType);
}

TEST(BindingIdent, NamesByPositionAtCallSite) {
  EXPECT_EQ(binding_ident(0), (Ident{"__binding_0", Span::call_site()}));
  EXPECT_EQ(binding_ident(1).text, "__binding_1");
  // Two digits show that the position is written in plain decimal.
  EXPECT_EQ(binding_ident(12).text, "__binding_12");
}

}  // namespace
}  // namespace vl
