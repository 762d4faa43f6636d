/*
 * Checks three operations on a parsed type: replacing its lifetimes, replacing its lifetimes and
 * borrowing parameters together, and detecting whether it holds parameters or borrows. Text is
 * parsed into a tree, small helpers run one operation on it, and the tables compare the result
 * with the expected text or pair of flags. The parameter map decides how a name is treated: `T` is
 * borrowing or plain depending on the helper that builds the map, and `U` is plain in both. The
 * separate field type writer has to produce the same tokens as the two replacing functions. Later
 * tests cover what text can't show, such as spans, invisible groups, raw names and an unchanged
 * input tree.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "derive_support.h"
#include "lib/field_conversion.h"
#include "lib/rewrite.h"
#include "parse/parse_stream.h"
#include "quote/token_builder.h"
#include "support/lex.h"
#include "support/words.h"
#include "visitor/type_visitor.h"

namespace vl {
namespace {

using test::TypeTree;
using test::words;

// Goes into the map with `T`, so a counterpart token can be checked to carry the parameter's span
// and not that of the name it replaced.
const Span kCounterpartSpan = Span::from_id(4000);

// `T` may borrow (counterpart `TVLParamC`), `U` is plain.
auto borrowing_t() -> ParamMap {
  // Names missing from the map, such as `N`, `X` or `TVLParamC` itself, are left as written by the
  // rewrites and are no parameters for the detection.
  ParamMap map;
  map.add("T", true, kCounterpartSpan);
  map.add("U", false);
  return map;
}

// `T` and `U` both plain.
auto plain_t() -> ParamMap {
  // With this map a borrow can be reported only because of a lifetime in the type, as no parameter
  // brings one along.
  ParamMap map;
  map.add("T", false);
  map.add("U", false);
  return map;
}

// Replaces lifetimes alone and takes no map, so parameters keep their names: `&'a T` becomes `&'vl
// T`. The result goes to a new stream.
auto outer(const TypeTree& t) -> TokenStream {
  TokenStream out;
  replace_lifetime(t.tree(), t.root(), custom_lt("'vl"), out);
  return out;
}

// Does both replacements in one pass: with `T` borrowing, `&'a T` becomes `&'vl_inner TVLParamC`,
// while a plain `T` would keep its name.
auto inner(const TypeTree& t, const ParamMap& map) -> TokenStream {
  TokenStream out;
  replace_lifetime_and_type(t.tree(), t.root(), custom_lt("'vl_inner"), map, out);
  return out;
}

// Overload for expected text, lexed first so that it is printed by the same function as the actual
// tokens.
auto words(std::string_view text) -> std::string { return words(test::lex_ok(text).tokens); }

// The temporary tree lives until the whole expression is done, so it outlasts both the rewrite and
// the printing.
auto rewrite_outer(std::string_view text) -> std::string { return words(outer(TypeTree(text))); }

auto rewrite_inner(std::string_view text, const ParamMap& map) -> std::string {
  return words(inner(TypeTree(text), map));
}

// The first flag says that a parameter of the map was met, the second that a borrow was. A
// borrowing parameter sets both, so `T` gives (true, false) when plain and (true, true) when
// borrowing, while `&'a str` gives (false, true) with either map.
auto detect(std::string_view text, const ParamMap& map) -> std::pair<bool, bool> {
  TypeTree t(text);
  return check_type_for_parameters(t.tree(), t.root(), map);
}

// One input with its two expected rewrites. `inner` assumes the map where `T` is borrowing;
// `outer` holds for any map, since that rewrite doesn't read one.
struct RewriteCase {
  std::string_view type;
  std::string_view outer;
  std::string_view inner;
};

// `T` borrowing, `U` plain.
const RewriteCase kRewriteExamples[] = {
    {"&'a T", "&'vl T", "&'vl_inner TVLParamC"},
    // `'static` stays.
    {"&'static str", "&'static str", "&'static str"},
    {"T", "T", "TVLParamC"},
    {"(T, U)", "(T, U)", "(TVLParamC, U)"},
    {"Vec<Option<&'a T>>", "Vec<Option<&'vl T>>", "Vec<Option<&'vl_inner TVLParamC>>"},
    {"[T; N]", "[T; N]", "[TVLParamC; N]"},
    {"<T as Trait<'a>>::Assoc", "<T as Trait<'vl>>::Assoc",
     "<TVLParamC as Trait<'vl_inner>>::Assoc"},
    {"T::Assoc", "T::Assoc", "T::Assoc"},
    {"Box<dyn Trait<T> + 'a>", "Box<dyn Trait<T> + 'vl>", "Box<dyn Trait<TVLParamC> + 'vl_inner>"},
    // A binder's lifetimes stay, at the binder and at every use.
    {"for<'b> fn(&'b T) -> &'b U", "for<'b> fn(&'b T) -> &'b U",
     "for<'b> fn(&'b TVLParamC) -> &'b U"},
    {"m!(&'a T)", "m!(&'a T)", "m!(&'a T)"},
};

// Further forms and corners of the walk's reach.
const RewriteCase kRewriteReach[] = {
    // Every lifetime but `'static` and a binder's.
    {"&'_ T", "&'vl T", "&'vl_inner TVLParamC"},
    {"Box<dyn Tr + '_>", "Box<dyn Tr + 'vl>", "Box<dyn Tr + 'vl_inner>"},
    {"&T", "&T", "&TVLParamC"},
    {"&'a mut [&'static T]", "&'vl mut [&'static T]", "&'vl_inner mut [&'static TVLParamC]"},
    {"Cow<'static, str>", "Cow<'static, str>", "Cow<'static, str>"},
    {"Box<dyn Tr<'a> + 'static>", "Box<dyn Tr<'vl> + 'static>", "Box<dyn Tr<'vl_inner> + 'static>"},
    {"(&'static str, &'a str)", "(&'static str, &'vl str)", "(&'static str, &'vl_inner str)"},
    {"Cow<'a, str>", "Cow<'vl, str>", "Cow<'vl_inner, str>"},
    // A borrowing parameter in any form but a bare identifier stays.
    {"::T", "::T", "::T"},
    {"T<X>", "T<X>", "T<X>"},
    {"T<&'a T>", "T<&'vl T>", "T<&'vl_inner TVLParamC>"},
    {"T::Assoc<T>", "T::Assoc<T>", "T::Assoc<TVLParamC>"},
    {"a::T", "a::T", "a::T"},
    {"U", "U", "U"},
    {"Vec<U>", "Vec<U>", "Vec<U>"},
    {"TVLParamC", "TVLParamC", "TVLParamC"},
    // Qualified self, at any depth.
    {"<T>::Assoc", "<T>::Assoc", "<TVLParamC>::Assoc"},
    {"<Vec<T> as IntoIterator>::Item", "<Vec<T> as IntoIterator>::Item",
     "<Vec<TVLParamC> as IntoIterator>::Item"},
    {"<<T as A>::B as C<T>>::D<'a, T>", "<<T as A>::B as C<T>>::D<'vl, T>",
     "<<TVLParamC as A>::B as C<TVLParamC>>::D<'vl_inner, TVLParamC>"},
    // Pointers, slices, tuples, parentheses, never, infer.
    {"*const T", "*const T", "*const TVLParamC"},
    {"*mut [T]", "*mut [T]", "*mut [TVLParamC]"},
    {"((T,), (&'a U))", "((T,), (&'vl U))", "((TVLParamC,), (&'vl_inner U))"},
    {"()", "()", "()"},
    {"fn() -> !", "fn() -> !", "fn() -> !"},
    {"Vec<_>", "Vec<_>", "Vec<_>"},
    // Generic arguments of every kind.
    {"Foo<'a, T, 3, { N }>", "Foo<'vl, T, 3, { N }>", "Foo<'vl_inner, TVLParamC, 3, { N }>"},
    {"dyn Iterator<Item = &'a T>", "dyn Iterator<Item = &'vl T>",
     "dyn Iterator<Item = &'vl_inner TVLParamC>"},
    {"dyn Lend<Item<'a> = T>", "dyn Lend<Item<'vl> = T>", "dyn Lend<Item<'vl_inner> = TVLParamC>"},
    {"dyn Tr<Assoc: Into<T> + 'a>", "dyn Tr<Assoc: Into<T> + 'vl>",
     "dyn Tr<Assoc: Into<TVLParamC> + 'vl_inner>"},
    {"Box<dyn Fn(&'a T, U) -> T>", "Box<dyn Fn(&'vl T, U) -> T>",
     "Box<dyn Fn(&'vl_inner TVLParamC, U) -> TVLParamC>"},
    // Trait bounds: binder lifetimes and the arguments of the trait path.
    {"Box<dyn for<'b> Fn(&'b T) + Send + 'a>", "Box<dyn for<'b> Fn(&'b T) + Send + 'vl>",
     "Box<dyn for<'b> Fn(&'b TVLParamC) + Send + 'vl_inner>"},
    {"dyn a::Tr<T>::Sub<T>", "dyn a::Tr<T>::Sub<T>", "dyn a::Tr<TVLParamC>::Sub<TVLParamC>"},
    {"impl Into<T> + 'a", "impl Into<T> + 'vl", "impl Into<TVLParamC> + 'vl_inner"},
    {"impl Sized + use<'a, T>", "impl Sized + use<'vl, T>", "impl Sized + use<'vl_inner, T>"},
    {"for<'b, 'c: 'b> fn(&'b &'c T)", "for<'b, 'c: 'b> fn(&'b &'c T)",
     "for<'b, 'c: 'b> fn(&'b &'c TVLParamC)"},
    // A lifetime the binder does not declare is rewritten inside it.
    {"for<'b: 'a> fn(&'b &'a T)", "for<'b: 'vl> fn(&'b &'vl T)",
     "for<'b: 'vl_inner> fn(&'b &'vl_inner TVLParamC)"},
    {"for<'b> fn(&'b T, &'a U) -> fn(&'b U)", "for<'b> fn(&'b T, &'vl U) -> fn(&'b U)",
     "for<'b> fn(&'b TVLParamC, &'vl_inner U) -> fn(&'b U)"},
    {"Vec<for<'b> fn(&'b T)>", "Vec<for<'b> fn(&'b T)>", "Vec<for<'b> fn(&'b TVLParamC)>"},
    // `'_` is rewritten wherever it stands.
    {"fn(&'_ T) -> &'_ U", "fn(&'vl T) -> &'vl U", "fn(&'vl_inner TVLParamC) -> &'vl_inner U"},
    {"Box<dyn Fn(&'_ T) + '_>", "Box<dyn Fn(&'vl T) + 'vl>",
     "Box<dyn Fn(&'vl_inner TVLParamC) + 'vl_inner>"},
    {"fn(&'a T, fn(&'_ T)) -> &'a T", "fn(&'vl T, fn(&'vl T)) -> &'vl T",
     "fn(&'vl_inner TVLParamC, fn(&'vl_inner TVLParamC)) -> &'vl_inner TVLParamC"},
    // A binder covers only its own function pointer or trait bound.
    {"(for<'b> fn(&'b T), &'b T)", "(for<'b> fn(&'b T), &'vl T)",
     "(for<'b> fn(&'b TVLParamC), &'vl_inner TVLParamC)"},
    {"dyn for<'b> Tr<'b> + Fn(&'b T)", "dyn for<'b> Tr<'b> + Fn(&'vl T)",
     "dyn for<'b> Tr<'b> + Fn(&'vl_inner TVLParamC)"},
    {"unsafe extern \"C\" fn(x: T, ...) -> U", "unsafe extern \"C\" fn(x: T, ...) -> U",
     "unsafe extern \"C\" fn(x: TVLParamC, ...) -> U"},
    // Macro tokens stay as written.
    {"Vec<m![T, 'a]>", "Vec<m![T, 'a]>", "Vec<m![T, 'a]>"},
    {"a::m!{ &'a T }", "a::m!{ &'a T }", "a::m!{ &'a T }"},
};

// Inside expressions (array lengths, const arguments) every type and every
// lifetime is reached, labels included; expression paths are not types.
const RewriteCase kRewriteInExpressions[] = {
    {"[T; size_of::<T>()]", "[T; size_of::<T>()]", "[TVLParamC; size_of::<TVLParamC>()]"},
    {"[u8; <T as Tr>::LEN]", "[u8; <T as Tr>::LEN]", "[u8; <TVLParamC as Tr>::LEN]"},
    {"[u8; <T>::LEN + T::LEN]", "[u8; <T>::LEN + T::LEN]", "[u8; <TVLParamC>::LEN + T::LEN]"},
    {"[u8; { let x: &'a T = y; N }]", "[u8; { let x: &'vl T = y; N }]",
     "[u8; { let x: &'vl_inner TVLParamC = y; N }]"},
    {"[u8; { 'outer: loop { break 'outer 1 } }]", "[u8; { 'vl: loop { break 'vl 1 } }]",
     "[u8; { 'vl_inner: loop { break 'vl_inner 1 } }]"},
    {"[u8; (|x: &'a T| 1)(&y)]", "[u8; (|x: &'vl T| 1)(&y)]",
     "[u8; (|x: &'vl_inner TVLParamC| 1)(&y)]"},
    {"[u8; (for<'b> |x: &'b T| 1)(&y)]", "[u8; (for<'b> |x: &'b T| 1)(&y)]",
     "[u8; (for<'b> |x: &'b TVLParamC| 1)(&y)]"},
    {"[u8; x as T]", "[u8; x as T]", "[u8; x as TVLParamC]"},
    {"[u8; m!(T, 'a)]", "[u8; m!(T, 'a)]", "[u8; m!(T, 'a)]"},
    {"Foo<{ size_of::<&'a T>() }>", "Foo<{ size_of::<&'vl T>() }>",
     "Foo<{ size_of::<&'vl_inner TVLParamC>() }>"},
    {"[u8; T]", "[u8; T]", "[u8; T]"},
    {"[u8; T::LEN]", "[u8; T::LEN]", "[u8; T::LEN]"},
};

class RewriteTable : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(RewriteTable, OuterAndInner) {
  const RewriteCase& c = GetParam();
  // The expected text passes through `words` as well, so a row may be spaced in whatever way lexes
  // to the same tokens.
  EXPECT_EQ(rewrite_outer(c.type), words(c.outer)) << c.type;
  EXPECT_EQ(rewrite_inner(c.type, borrowing_t()), words(c.inner)) << c.type;
}

// Written by the field conversion's writer, a type prints as the rewriting
// functions give it, spans included.
TEST_P(RewriteTable, FieldTypeWriterWritesWhatTheRewritesGive) {
  const RewriteCase& c = GetParam();
  const ParamMap map = borrowing_t();
  TypeTree t(c.type);
  // One writer produces both forms from the same tree, target first, so whatever it may keep from
  // the first call must not leak into the second.
  FieldTypeWriter writer(map);
  TokenStream target;
  TokenBuilder tb(target);
  writer.target(t.tree(), t.root(), tb);
  TokenStream source;
  TokenBuilder sb(source);
  writer.source(t.tree(), t.root(), sb);
  // These compare token streams and not their text, which makes the check stricter than the one in
  // the test above.
  EXPECT_EQ(target, outer(t)) << c.type;
  EXPECT_EQ(source, inner(t, map)) << c.type;
}

// A suite instantiated here runs both parameterized tests, so a row added to one of the tables is
// checked through the free functions and through the writer alike.
INSTANTIATE_TEST_SUITE_P(Examples, RewriteTable, ::testing::ValuesIn(kRewriteExamples));
INSTANTIATE_TEST_SUITE_P(Reach, RewriteTable, ::testing::ValuesIn(kRewriteReach));
INSTANTIATE_TEST_SUITE_P(InExpressions, RewriteTable, ::testing::ValuesIn(kRewriteInExpressions));

TEST(Rewrite, LifetimesTakeTheCallSiteAndCounterpartsTheirParameterSpan) {
  // Holds four lifetimes, `'a`, `'b`, `'a` and `'_`, with no binder and no `'static` among them,
  // so all four are replaced in either rewrite. It holds `T` twice, which gives the two
  // counterparts counted at the end.
  TypeTree t("(&'a T, &'b U, Box<dyn Tr<'a, T> + '_>)");
  const TokenStream& in = t.tokens();
  for (const TokenStream& out : {outer(t), inner(t, borrowing_t())}) {
    uint32_t lifetimes = 0;
    // Stops one short of the end because a lifetime takes two tokens and the body reads the one
    // after the apostrophe.
    for (uint32_t i = 0; i + 1 < out.size(); ++i) {
      if (out[i].kind == TokenKind::Punct && out[i].ch == '\'') {
        ++lifetimes;
        EXPECT_EQ(out[i].span, Span::call_site());
        EXPECT_EQ(out[i + 1].span, Span::call_site());
      }
    }
    // The count proves that the span checks in the loop really ran, and that no lifetime was lost.
    EXPECT_EQ(lifetimes, 4u);
  }

  const TokenStream rewritten = inner(t, borrowing_t());
  uint32_t counterparts = 0;
  for (uint32_t i = 0; i < rewritten.size(); ++i) {
    if (rewritten[i].kind != TokenKind::Ident) {
      continue;
    }
    std::string_view text = rewritten.text_of(i);
    if (text == "TVLParamC") {
      ++counterparts;
      EXPECT_EQ(rewritten[i].span, kCounterpartSpan);
    } else if (text == "U" || text == "Box" || text == "Tr") {
      // Other names keep their own spans.
      EXPECT_EQ(rewritten[i].span, test::span_of(in, text)) << text;
      // Shows that the input's spans differ from the call site; if they didn't, the check before
      // it couldn't tell a kept span from a replaced one.
      EXPECT_NE(rewritten[i].span, Span::call_site()) << text;
    }
  }
  EXPECT_EQ(counterparts, 2u);
}

TEST(Rewrite, InputUnchangedAndLifetimeFreeTypesComeBackEqual) {
  // The first three types give the rewrites something to replace and the macro gives them nothing.
  // Printing the tree before and after would reveal a rewrite done in place.
  for (std::string_view text : {"&'a T", "<T as Tr<'a>>::X", "dyn Fn(T) -> &'a U + 'a", "m!(T)"}) {
    TypeTree t(text);
    const TokenStream before = test::printed(t.tree(), t.root());
    (void)outer(t);
    (void)inner(t, borrowing_t());
    (void)check_type_for_parameters(t.tree(), t.root(), borrowing_t());
    EXPECT_EQ(test::printed(t.tree(), t.root()), before) << text;
  }
  // None of these has a lifetime or a bare `T` within reach: `T::Assoc` and `T<U>` use the name in
  // a longer form, and the macro's tokens aren't searched. Rewriting must then give exactly what
  // the printer gives, which also catches tokens dropped or added on the way.
  for (std::string_view text :
       {"u32", "Vec<U>", "(U, [u8; 4], *const U)", "<U as Tr>::X", "fn(U) -> U", "::a::B<U, { 3 }>",
        "T::Assoc", "T<U>", "dyn Tr<U> + Send", "m!('a, T)"}) {
    TypeTree t(text);
    const TokenStream printed = test::printed(t.tree(), t.root());
    EXPECT_EQ(outer(t), printed) << text;
    EXPECT_EQ(inner(t, borrowing_t()), printed) << text;
  }
}

// A macro's `$t:ty` arrives as a none-delimited group around the type.
TEST(Rewrite, ReachesIntoInvisibleGroups) {
  TokenStream ts;
  TokenBuilder b(ts, Span::from_id(7));
  // The group wraps the whole argument `&'a T`, so the walk has to pass through it to find both
  // the lifetime and the parameter.
  b.ident("Vec").punct("<").group(Delim::None, [](TokenBuilder& g) { g.rust("&'a T"); }).punct(">");
  TypeTree t(ts);
  ASSERT_TRUE(t.ok());
  TokenStream out = inner(t, borrowing_t());
  // The printed words show no trace of the invisible group, which is why it is counted separately
  // below.
  EXPECT_EQ(words(out), "Vec < & 'vl_inner TVLParamC >");
  uint32_t groups = 0;
  for (const Token& tok : out.tokens()) {
    // Counts opening tokens only, so one group adds 1 and not 2.
    groups += tok.kind == TokenKind::Open && tok.delim == Delim::None ? 1 : 0;
  }
  EXPECT_EQ(groups, 1u);
  // `T` is plain here, so the borrow flag can come only from the `'a` inside the group.
  EXPECT_EQ(check_type_for_parameters(t.tree(), t.root(), plain_t()), std::make_pair(true, true));
}

TEST(Rewrite, RawAndPlainSpellingsNameOneParameter) {
  ParamMap raw_key;
  // The key is raw and the type's name is not; the check after the next one has them the other way
  // round. A lookup that compared the spellings as they stand would miss in both directions.
  raw_key.add("r#T", true, kCounterpartSpan);
  EXPECT_EQ(rewrite_inner("T", raw_key), "TVLParamC");
  EXPECT_EQ(rewrite_inner("r#T", borrowing_t()), "TVLParamC");
  EXPECT_EQ(detect("r#T", borrowing_t()), std::make_pair(true, true));
  // Items with many parameters are looked up through an index: the
  // same answers.
  std::deque<std::string> names;
  // Takes each map by value, so the names added below go into a copy. With the twenty extra names
  // the copies hold 21 and 22 parameters.
  for (ParamMap many : {raw_key, borrowing_t()}) {
    for (int i = 0; i < 20; ++i) {
      // A deque leaves its earlier strings in place as it grows, so a name passed to `add` stays
      // valid even if the map keeps just a view of it. A vector could move short strings when it
      // reallocates.
      names.push_back("P" + std::to_string(i));
      many.add(names.back(), false);
    }
    EXPECT_EQ(rewrite_inner("T", many), "TVLParamC");
    EXPECT_EQ(rewrite_inner("r#T", many), "TVLParamC");
    // An added plain parameter is found but keeps its name, since only borrowing ones have a
    // counterpart to be replaced by.
    EXPECT_EQ(rewrite_inner("P7", many), "P7");
    // A name that isn't in the map must not match one of the many that are.
    EXPECT_EQ(detect("Q", many), std::make_pair(false, false));
    // The raw spelling is also matched among many names: `r#P3` finds `P3`, which is plain, so
    // only the first flag is set.
    EXPECT_EQ(detect("r#P3", many), std::make_pair(true, false));
  }
}

TEST(CustomLt, TextAndCallSiteSpan) {
  Lifetime lt = custom_lt("'vl_inner");
  // The apostrophe isn't part of the identifier's text; it has a span of its own, checked next.
  EXPECT_EQ(lt.ident.text, "vl_inner");
  EXPECT_EQ(lt.apostrophe, Span::call_site());
  EXPECT_EQ(lt.ident.span, Span::call_site());
  // Three malformed names are refused with an exception: one without the apostrophe, one with
  // nothing after it, and one whose identifier starts with a digit.
  EXPECT_THROW(custom_lt("vl"), InternalError);
  EXPECT_THROW(custom_lt("'"), InternalError);
  EXPECT_THROW(custom_lt("'1a"), InternalError);
}

// The same type is detected with both maps. The two results can differ only in the borrow flag,
// and only if a reachable `T` is there: `Vec<T>` goes from (true, false) to (true, true), while
// `&'a str` gives the same pair twice.
struct DetectCase {
  std::string_view type;
  std::pair<bool, bool> plain;
  std::pair<bool, bool> borrowing;
};

// Names for the four possible results, in the order parameter, then borrow.
constexpr std::pair<bool, bool> kNone{false, false};
constexpr std::pair<bool, bool> kBorrow{false, true};
constexpr std::pair<bool, bool> kParam{true, false};
constexpr std::pair<bool, bool> kBoth{true, true};

// `T` plain or borrowing; `N` a const parameter (no entry).
const DetectCase kDetectResults[] = {
    {"u32", kNone, kNone},
    {"&'static str", kNone, kNone},
    {"&'a str", kBorrow, kBorrow},
    {"Box<dyn Trait + '_>", kBorrow, kBorrow},
    // A binder's lifetimes are no borrow.
    {"for<'b> fn(&'b u8)", kNone, kNone},
    {"T", kParam, kBoth},
    {"Vec<T>", kParam, kBoth},
    {"Option<&'a T>", kBoth, kBoth},
    {"[T; N]", kParam, kBoth},
    {"[u8; N]", kNone, kNone},
    {"<T as Trait>::Assoc", kParam, kBoth},
    {"T::Assoc", kNone, kNone},
    {"m!(T, &'a u8)", kNone, kNone},
};

// Only a written lifetime counts, so `&u8` is no borrow while `&'_ u8` is. `&'static U` is a
// parameter and nothing more with either map, as `U` is plain in both. In `(for<'b> fn(&'b u8),
// &'b u8)` the last `'b` stands outside the binder and so is a borrow. A `use<...>` list counts
// for its lifetimes but not for its parameters, which matches the rewrites: they replace `'a`
// there and leave `T`.
const DetectCase kDetectReach[] = {
    {"(&'static str, [&'static u8; 2])", kNone, kNone},
    {"&'x u8", kBorrow, kBorrow},
    {"&u8", kNone, kNone},
    {"N", kNone, kNone},
    {"::T", kNone, kNone},
    {"T<u8>", kNone, kNone},
    {"a::T", kNone, kNone},
    {"T::Assoc<'static>", kNone, kNone},
    {"T::Assoc<T>", kParam, kBoth},
    {"<T>::Assoc", kParam, kBoth},
    {"<u8 as Tr<T>>::X", kParam, kBoth},
    {"<<T as A>::B as C>::D", kParam, kBoth},
    {"Box<dyn Tr<T>>", kParam, kBoth},
    {"Box<dyn Fn(T) -> u8>", kParam, kBoth},
    {"Box<dyn Fn(u8) -> T>", kParam, kBoth},
    {"Box<dyn Iterator<Item = T>>", kParam, kBoth},
    {"dyn for<'b> Tr<&'b u8>", kNone, kNone},
    {"for<'b> fn(&'b u8) -> &'a u8", kBorrow, kBorrow},
    {"for<'b> fn(&'b u8) -> &'static u8", kNone, kNone},
    {"fn(&'_ u8) -> &'_ u8", kBorrow, kBorrow},
    {"Box<dyn Fn(&'_ u8)>", kBorrow, kBorrow},
    {"Box<dyn Fn(&u8) + '_>", kBorrow, kBorrow},
    {"(for<'b> fn(&'b u8), &'b u8)", kBorrow, kBorrow},
    {"for<'b> fn(&'b T)", kParam, kBoth},
    {"dyn Tr<X: Into<T>>", kParam, kBoth},
    {"impl Sized + use<'a>", kBorrow, kBorrow},
    {"impl Sized + use<T>", kNone, kNone},
    {"*const T", kParam, kBoth},
    {"[T]", kParam, kBoth},
    {"(u8, (T,))", kParam, kBoth},
    {"fn(x: u8) -> T", kParam, kBoth},
    {"PhantomData<fn() -> T>", kParam, kBoth},
    {"Vec<m!(T)>", kNone, kNone},
    {"&'static U", kParam, kParam},
    {"(T, U)", kParam, kBoth},
};

// Detection has to reach as far as the rewrites do. A loop label is therefore reported as a
// borrow, since it is replaced like a lifetime, while in `[u8; T]` the length is an expression
// path and not a type, so nothing is found. Types within an expression do count, as in
// `size_of::<T>()`.
const DetectCase kDetectInExpressions[] = {
    {"[u8; size_of::<T>()]", kParam, kBoth},
    {"[u8; <T as Tr>::LEN]", kParam, kBoth},
    {"[u8; { 'outer: loop { break 'outer 1 } }]", kBorrow, kBorrow},
    {"[u8; { let _x: &'static u8 = &1; 1 }]", kNone, kNone},
    {"[u8; (for<'b> |_x: &'b u8| 1)(&0)]", kNone, kNone},
    {"Foo<{ size_of::<&'a u8>() }>", kBorrow, kBorrow},
    {"[u8; T::LEN]", kNone, kNone},
    {"[u8; T]", kNone, kNone},
    {"[u8; m!(T, 'a)]", kNone, kNone},
};

class DetectTable : public ::testing::TestWithParam<DetectCase> {};

TEST_P(DetectTable, PlainAndBorrowing) {
  const DetectCase& c = GetParam();
  // Each row runs with both maps, and the message names the one that failed, because the type
  // alone wouldn't tell.
  EXPECT_EQ(detect(c.type, plain_t()), c.plain) << c.type << " with T plain";
  EXPECT_EQ(detect(c.type, borrowing_t()), c.borrowing) << c.type << " with T borrowing";
}

INSTANTIATE_TEST_SUITE_P(Results, DetectTable, ::testing::ValuesIn(kDetectResults));
INSTANTIATE_TEST_SUITE_P(Reach, DetectTable, ::testing::ValuesIn(kDetectReach));
INSTANTIATE_TEST_SUITE_P(InExpressions, DetectTable, ::testing::ValuesIn(kDetectInExpressions));

}  // namespace
}  // namespace vl
