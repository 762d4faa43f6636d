/*
 * Turns item text, or tokens built by hand, into a tree, builds the variant view from it, and
 * checks the patterns, constructors and binding spans written from that view. The table test
 * compares printed text for whole items; the span tests look at single tokens or at the bindings
 * themselves. A binding refers to its field by a node of the tree, so the parsed item has to stay
 * alive while its view is read. Unions are the one kind of item here that must give an error
 * instead of a view.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "derive_support.h"
#include "structure/variants.h"

namespace vl {
namespace {

struct ViewCase {
  const char* item;
  // Each variant's pattern, then its constructor with the expressions
  // `e0`, `e1`, ...; variants separated by `;`.
  const char* rendered;
};

// Names each expression after its field's position, so a constructor that swapped or dropped
// fields would show up as, say, `e1` before `e0`. An enum without variants skips the loop and
// gives the empty text that the `Never` case expects.
auto render(const VariantView& view) -> std::string {
  TokenStream out;
  TokenBuilder b(out);
  for (const VariantInfo& v : view) {
    std::vector<TokenStream> exprs;
    for (const BindingInfo& f : v.bindings()) {
      TokenStream e;
      TokenBuilder(e).ident("e" + std::to_string(f.position));
      exprs.push_back(std::move(e));
    }
    write_pattern(v, b);
    b.rust(",");
    write_constructor(v, exprs, b);
    // Written after the last variant too, so the expected texts end in `;`.
    b.rust(";");
  }
  return to_text(out);
}

TEST(DeriveVariants, PatternsAndConstructors) {
  // Fieldless items keep the delimiters they were declared with: nothing, `{}` or `()`. Visibility
  // is dropped, raw field names stay raw, and enum variants are prefixed with the enum's name.
  const ViewCase kCases[] = {
      {"struct S;", "S, S;"},
      {"struct S {}", "S {}, S {};"},
      {"struct S();", "S(), S();"},
      {"struct S { pub a: u8, r#type: &'static str }",
       "S { a: ref __binding_0, r#type: ref __binding_1, }, S { a: e0, r#type: e1, };"},
      {"pub struct T(pub u8, Vec<u8>, ());",
       "T(ref __binding_0, ref __binding_1, ref __binding_2,), T(e0, e1, e2,);"},
      {"enum E { A, B(u8), C { x: u8, y: u8 } }",
       "E::A, E::A; E::B(ref __binding_0,), E::B(e0,); E::C { x: ref __binding_0, y: ref "
       "__binding_1, }, E::C { x: e0, y: e1, };"},
      {"enum Never {}", ""},
  };
  for (const ViewCase& c : kCases) {
    test::ItemTree t(c.item);
    Parsed<VariantView> view = build_variant_view(t.tree(), t.root());
    ASSERT_TRUE(view.ok()) << c.item;
    EXPECT_EQ(render(view.value()), test::expected_text(c.rendered)) << c.item;
  }
}

TEST(DeriveVariants, PathsKeepTheItemsSpans) {
  test::ItemTree t("enum E { V(u8) }");
  const TokenStream& in = t.tokens();
  Parsed<VariantView> view = build_variant_view(t.tree(), t.root());
  ASSERT_TRUE(view.ok());
  TokenStream out;
  TokenBuilder b(out);
  write_pattern(view.value()[0], b);
  // `E :: V ( ref __binding_0 , )`
  EXPECT_EQ(out[0].span, test::span_of(in, "E"));
  // Token 1 is the first `:` of the joined `::`, which takes two tokens; that puts `V` at 3, `(`
  // at 4, `ref` at 5 and the binding at 6.
  EXPECT_TRUE(out[1].span.is_call_site());
  EXPECT_EQ(out[3].span, test::span_of(in, "V"));
  EXPECT_TRUE(out[4].span.is_call_site());
  EXPECT_TRUE(out[5].span.is_call_site());
  EXPECT_EQ(out[6].span, test::span_of(in, "u8").located_call_site());
}

TEST(DeriveVariants, PositionalBindingsSitAtTheFirstTokenOfTheirType) {
  const char* kTypes[] = {
      "u8",
      "::core::primitive::u8",
      "<T as Tr>::A",
      "&'a str",
      "&mut u8",
      "(u8, u16)",
      "()",
      "(u8)",
      "[u8; 4]",
      "[u8]",
      "*const u8",
      "fn(u8) -> u8",
      "dyn Tr + 'a",
      "!",
      "m!(u8)",
      "for<'a> fn(&'a u8)",
      "Box<dyn for<'a> Fn(&'a u8)>",
      "_",
  };
  for (const char* ty : kTypes) {
    // The attribute and `pub` stand before the type, so a binding placed at the start of the field
    // instead of its type would fail.
    test::ItemTree t(std::string("struct S(#[doc = \"d\"] pub ") + ty + ");");
    Parsed<VariantView> view = build_variant_view(t.tree(), t.root());
    ASSERT_TRUE(view.ok()) << ty;
    ASSERT_EQ(view.value()[0].bindings().size(), 1U) << ty;
    const BindingInfo binding = *view.value()[0].bindings().begin();
    TokenStream printed = test::printed(t.tree(), FieldRef{{&t.tree(), binding.field}}.ty().id);
    ASSERT_FALSE(printed.empty()) << ty;
    EXPECT_EQ(binding.binding, printed[0].span.located_call_site()) << ty;
  }
}

// A macro's `$t:ty` arrives as a none-delimited group around the type: the
// binding sits where the type's printed tokens start.
TEST(DeriveVariants, PositionalBindingsInInvisibleGroups) {
  TokenStream ts;
  // Separate ids tell the candidate positions apart. The first type is wrapped whole, with 8 on
  // the group and 9 on `u8`; the second starts at `Vec` with 10 and has a group only inside its
  // angle brackets.
  TokenBuilder b(ts, Span::from_id(5));
  b.ident("struct").at(Span::from_id(6)).ident("S");
  b.at(Span::from_id(7)).group(Delim::Paren, [](TokenBuilder& g) {
    g.at(Span::from_id(8)).group(Delim::None, [](TokenBuilder& inner) {
      inner.at(Span::from_id(9)).ident("u8");
    });
    g.rust(",");
    g.at(Span::from_id(10)).ident("Vec").punct("<");
    g.at(Span::from_id(11)).group(Delim::None, [](TokenBuilder& inner) { inner.ident("u8"); });
    g.punct(">");
  });
  b.punct(";");
  test::ItemTree t(ts);
  ASSERT_TRUE(t.ok());
  Parsed<VariantView> view = build_variant_view(t.tree(), t.root());
  ASSERT_TRUE(view.ok());
  size_t n = 0;
  for (const BindingInfo& binding : view.value()[0].bindings()) {
    TokenStream printed = test::printed(t.tree(), FieldRef{{&t.tree(), binding.field}}.ty().id);
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(binding.binding, printed[0].span.located_call_site()) << n;
    ++n;
  }
  // Without this count a view with no bindings would pass, as the loop would check nothing.
  EXPECT_EQ(n, 2u);
}

TEST(DeriveVariants, UnionIsRefusedOverTheWholeItem) {
  test::ItemTree t("#[repr(C)] union U { a: u8, b: f32 }");
  const TokenStream& in = t.tokens();
  Parsed<VariantView> view = build_variant_view(t.tree(), t.root());
  ASSERT_FALSE(view.ok());
  const SpannedError e = view.take_error();
  EXPECT_EQ(e.message, "unexpected unsupported untagged union");
  EXPECT_EQ(e.start, test::span_of(in, "#"));
  // The last token is the closing brace, so the error runs from the attribute's `#` to the end of
  // the body.
  EXPECT_EQ(e.end, in[in.size() - 1].span);
}

}  // namespace
}  // namespace vl
