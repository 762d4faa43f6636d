#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "derive_support.h"
#include "lib/impl_generator.h"

namespace vl {
namespace {

using test::expected_text;
using test::lex_tokens;
using test::read_error;
using test::span_of;

struct ImplCase {
  const char* item;
  const char* impl;
};

// Text carries no spans, so a test built on this checks spelling and token order alone.
auto derive_text(const char* item) -> std::string { return to_text(vl_derive(lex_tokens(item))); }

TEST(DeriveImpl, LifetimeFreeImpls) {
  const ImplCase kCases[] = {
      {"struct Marker;",
       "impl<'vl, > vorlin::VorLin<'vl, Marker<>> for Marker<> where { fn vor_lin(this: &'vl "
       "Self) -> Self { *this } }"},
      {"struct Pair<A: Ord, B = u8> { a: A, b: B }",
       "impl<'vl, A: Ord, B> vorlin::VorLin<'vl, Pair<A, B>> for Pair<A, B> where A: Copy + "
       "'static, B: Copy + 'static { fn vor_lin(this: &'vl Self) -> Self { *this } }"},
      {"struct Pair<A: Ord, B = u8> { a: A, #[vorlin(clone)] b: B }",
       "impl<'vl, A: Ord, B> vorlin::VorLin<'vl, Pair<A, B>> for Pair<A, B> where A: Clone + "
       "'static, B: Clone + 'static { fn vor_lin(this: &'vl Self) -> Self { this.clone() } }"},
      {"pub(crate) enum E { A, B = 3, C }",
       "impl<'vl, > vorlin::VorLin<'vl, E<>> for E<> where { fn vor_lin(this: &'vl Self) -> Self "
       "{ *this } }"},
      {"enum Never {}",
       "impl<'vl, > vorlin::VorLin<'vl, Never<>> for Never<> where { fn vor_lin(this: &'vl Self) "
       "-> Self { *this } }"},
      // One marked field in one variant switches the whole item to cloning.
      {"enum Shape<T> { Dot, Line(T, T), Named { #[vorlin(clone)] label: String } }",
       "impl<'vl, T> vorlin::VorLin<'vl, Shape<T>> for Shape<T> where T: Clone + 'static { fn "
       "vor_lin(this: &'vl Self) -> Self { this.clone() } }"},
      // A const parameter without a default is declared and passed in its
      // place; the where-predicates follow the parameters'; bounds,
      // attributes other than the helper's and ?Sized on a plain parameter
      // stay in.
      {"#[derive(Clone)] struct Arr<#[cfg(all())] T: ?Sized + Copy, const N: usize, "
       "#[vorlin(clone)] U = u8>(Box<[T; N]>, U) where T: Default, for<'b> &'b U: Into<u8>,;",
       "impl<'vl, #[cfg(all())] T: ?Sized + Copy, const N: usize, U> vorlin::VorLin<'vl, Arr<T, "
       "N, U>> for Arr<T, N, U> where T: Copy + 'static, U: Copy + 'static, T: Default, for<'b> "
       "&'b U: Into<u8> { fn vor_lin(this: &'vl Self) -> Self { *this } }"},
      {"struct Unit where u8: Copy;",
       "impl<'vl, > vorlin::VorLin<'vl, Unit<>> for Unit<> where u8: Copy { fn vor_lin(this: &'vl "
       "Self) -> Self { *this } }"},
      // One with a default stays out: the impl is for the default value.
      {"struct D<#[vorlin(clone)] #[cfg(all())] const N: usize, T, const M: u8 = 3>([T; N]);",
       "impl<'vl, #[cfg(all())] const N: usize, T> vorlin::VorLin<'vl, D<N, T>> for D<N, T> where "
       "T: Copy + 'static { fn vor_lin(this: &'vl Self) -> Self { *this } }"},
      // The clone marker counts on fields only; may_borrow on a field is
      // no marker.
      {"#[vorlin(clone)] enum V<T> { #[vorlin(clone)] A, B { #[vorlin(may_borrow)] x: T } }",
       "impl<'vl, T> vorlin::VorLin<'vl, V<T>> for V<T> where T: Copy + 'static { fn "
       "vor_lin(this: &'vl Self) -> Self { *this } }"},
      // A listed name that is no type parameter marks nothing.
      {"#[vorlin(may_borrow(X, N))] struct S<T, const N: usize>(T);",
       "impl<'vl, T, const N: usize> vorlin::VorLin<'vl, S<T, N>> for S<T, N> where T: Copy + "
       "'static { fn vor_lin(this: &'vl Self) -> Self { *this } }"},
      {"struct Q<T: std::fmt::Debug + Iterator<Item = u8>>(T);",
       "impl<'vl, T: std::fmt::Debug + Iterator<Item = u8> > vorlin::VorLin<'vl, Q<T>> for Q<T> "
       "where T: Copy + 'static { fn vor_lin(this: &'vl Self) -> Self { *this } }"},
  };
  for (const ImplCase& c : kCases) {
    EXPECT_EQ(derive_text(c.item), expected_text(c.impl)) << c.item;
  }
}

TEST(DeriveImpl, BorrowedImpls) {
  const ImplCase kCases[] = {
      {"enum Tok<'a> { Word(&'a str), Num { n: u8 }, End }",
       "impl<'vl, 'vl_inner, > vorlin::VorLin<'vl, Tok<'vl_inner, >> for Tok<'vl, > where { fn "
       "vor_lin(this: &'vl Tok<'vl_inner, >) -> Self { match *this { Tok::Word(ref __binding_0,) "
       "=> { Tok::Word(<&'vl str as vorlin::VorLin<'vl, &'vl_inner str>>::vor_lin(__binding_0),) "
       "} Tok::Num { n: ref __binding_0, } => { Tok::Num { n: *__binding_0, } } Tok::End => { "
       "Tok::End } } } }"},
      {"#[vorlin(may_borrow(T))] struct W<T> { t: T }",
       "impl<'vl, 'vl_inner, T, TVLParamC> vorlin::VorLin<'vl, W<TVLParamC>> for W<T> where T: "
       "vorlin::VorLin<'vl, TVLParamC>, TVLParamC: vorlin::VorLin<'vl_inner, T>, { fn "
       "vor_lin(this: &'vl W<TVLParamC>) -> Self { match *this { W { t: ref __binding_0, } => { W "
       "{ t: <T as vorlin::VorLin<'vl, TVLParamC>>::vor_lin(__binding_0), } } } } }"},
      // The parameter form gives the same impl, without the helper attribute.
      {"struct W<#[vorlin(may_borrow)] T> { t: T }",
       "impl<'vl, 'vl_inner, T, TVLParamC> vorlin::VorLin<'vl, W<TVLParamC>> for W<T> where T: "
       "vorlin::VorLin<'vl, TVLParamC>, TVLParamC: vorlin::VorLin<'vl_inner, T>, { fn "
       "vor_lin(this: &'vl W<TVLParamC>) -> Self { match *this { W { t: ref __binding_0, } => { W "
       "{ t: <T as vorlin::VorLin<'vl, TVLParamC>>::vor_lin(__binding_0), } } } } }"},
      // Counterparts in declaration order, after the field predicates.
      {"#[vorlin(may_borrow(Z, X))] struct M<'a, X, Y, Z>(X, Y, Z, &'a str);",
       "impl<'vl, 'vl_inner, X, Y, Z, XVLParamC, ZVLParamC> vorlin::VorLin<'vl, M<'vl_inner, "
       "XVLParamC, Y, ZVLParamC>> for M<'vl, X, Y, Z> where X: vorlin::VorLin<'vl, XVLParamC>, Y: "
       "vorlin::VorLin<'vl, Y>, Z: vorlin::VorLin<'vl, ZVLParamC>, XVLParamC: "
       "vorlin::VorLin<'vl_inner, X>, ZVLParamC: vorlin::VorLin<'vl_inner, Z>, { fn vor_lin(this: "
       "&'vl M<'vl_inner, XVLParamC, Y, ZVLParamC>) -> Self { match *this { M(ref __binding_0, ref "
       "__binding_1, ref __binding_2, ref __binding_3,) => { M(<X as vorlin::VorLin<'vl, "
       "XVLParamC>>::vor_lin(__binding_0), <Y as vorlin::VorLin<'vl, Y>>::vor_lin(__binding_1), <Z "
       "as vorlin::VorLin<'vl, ZVLParamC>>::vor_lin(__binding_2), <&'vl str as "
       "vorlin::VorLin<'vl, &'vl_inner str>>::vor_lin(__binding_3),) } } } }"},
      {"struct P<'a>(&'a str, u8);",
       "impl<'vl, 'vl_inner, > vorlin::VorLin<'vl, P<'vl_inner, >> for P<'vl, > where { fn "
       "vor_lin(this: &'vl P<'vl_inner, >) -> Self { match *this { P(ref __binding_0, ref "
       "__binding_1,) => { P(<&'vl str as vorlin::VorLin<'vl, &'vl_inner "
       "str>>::vor_lin(__binding_0), *__binding_1,) } } } }"},
      {"enum Empty<'a> {}",
       "impl<'vl, 'vl_inner, > vorlin::VorLin<'vl, Empty<'vl_inner, >> for Empty<'vl, > where { "
       "fn vor_lin(this: &'vl Empty<'vl_inner, >) -> Self { match *this { } } }"},
      // Equal predicates repeat; a clone field appends none; a borrowing
      // parameter no field mentions still gets its counterpart; a bound
      // naming the item's lifetime reads `'vl` in the parameter list and is
      // stated for the source, as is a borrowing parameter's (without
      // `?Sized`) for its counterpart.
      {"#[vorlin(may_borrow(U))] struct R<'b, T: 'b + Tr<'b, 'static>, U: ?Sized + 'b> { a: T, b: "
       "T, #[vorlin(clone)] c: &'b U, d: (), }",
       "impl<'vl, 'vl_inner, T: 'vl + Tr<'vl, 'static>, U: 'vl, UVLParamC> vorlin::VorLin<'vl, "
       "R<'vl_inner, T, UVLParamC>> for R<'vl, T, U> where T: vorlin::VorLin<'vl, T>, T: "
       "vorlin::VorLin<'vl, T>, UVLParamC: vorlin::VorLin<'vl_inner, U>, T: 'vl_inner + "
       "Tr<'vl_inner, 'static>, UVLParamC: 'vl_inner, { fn vor_lin(this: &'vl R<'vl_inner, T, "
       "UVLParamC>) -> Self { match *this { R { a: ref __binding_0, b: ref __binding_1, c: ref "
       "__binding_2, d: ref __binding_3, } => { R { a: <T as vorlin::VorLin<'vl, "
       "T>>::vor_lin(__binding_0), b: <T as vorlin::VorLin<'vl, T>>::vor_lin(__binding_1), c: "
       "__binding_2.clone(), d: *__binding_3, } } } } }"},
      // A counterpart name that a parameter or an earlier counterpart has
      // takes `VLParamC` again.
      {"#[vorlin(may_borrow(T, TVLParamC))] struct B<T, TVLParamC, const "
       "TVLParamCVLParamCVLParamC: "
       "u8>;",
       "impl<'vl, 'vl_inner, T, TVLParamC, const TVLParamCVLParamCVLParamC: u8, TVLParamCVLParamC, "
       "TVLParamCVLParamCVLParamCVLParamC> vorlin::VorLin<'vl, B<TVLParamCVLParamC, "
       "TVLParamCVLParamCVLParamCVLParamC, TVLParamCVLParamCVLParamC>> for B<T, TVLParamC, "
       "TVLParamCVLParamCVLParamC> where TVLParamCVLParamC: vorlin::VorLin<'vl_inner, T>, "
       "TVLParamCVLParamCVLParamCVLParamC: vorlin::VorLin<'vl_inner, TVLParamC>, { fn "
       "vor_lin(this: &'vl B<TVLParamCVLParamC, TVLParamCVLParamCVLParamCVLParamC, "
       "TVLParamCVLParamCVLParamC>) -> Self { match *this { B => { B } } } }"},
      // A bound naming a borrowing parameter is stated for the source; one
      // that reads the same on both sides, and `?Sized`, are not.
      {"#[vorlin(may_borrow(T))] struct E<T, C: Element<T> + ?Sized, D: Copy, F: From<T::Item>> "
       "where D: Into<T>;",
       "impl<'vl, 'vl_inner, T, C: Element<T> + ?Sized, D: Copy, F: From<T::Item>, TVLParamC> "
       "vorlin::VorLin<'vl, E<TVLParamC, C, D, F>> for E<T, C, D, F> where TVLParamC: "
       "vorlin::VorLin<'vl_inner, T>, C: Element<TVLParamC>, F: From<TVLParamC::Item>, D: "
       "Into<T>, D: Into<TVLParamC>, { fn vor_lin(this: &'vl E<TVLParamC, C, D, F>) -> Self { "
       "match *this { E => { E } } } }"},
      // Empty bodies of each kind, and a lifetime that no field mentions.
      {"enum K<'a, const N: usize> where Self: 'a { A {}, B(), C }",
       "impl<'vl, 'vl_inner, const N: usize> vorlin::VorLin<'vl, K<'vl_inner, N>> for K<'vl, N> "
       "where Self: 'vl, K<'vl_inner, N>: 'vl_inner, { fn vor_lin(this: &'vl K<'vl_inner, N>) -> "
       "Self { match *this { K::A {} => { K::A {} } K::B() => { K::B() } K::C => { K::C } } } }"},
      // The lifetime parameter's bounds, for each side, before the
      // where-predicates.
      {"struct S<'a: 'static + 'a>(&'a str) where 'a: 'a;",
       "impl<'vl, 'vl_inner, > vorlin::VorLin<'vl, S<'vl_inner, >> for S<'vl, > where 'vl: "
       "'static + 'vl, 'vl_inner: 'static + 'vl_inner, 'vl: 'vl, 'vl_inner: 'vl_inner, { fn "
       "vor_lin(this: &'vl S<'vl_inner, >) -> Self { match *this { S(ref __binding_0,) => { "
       "S(<&'vl str as vorlin::VorLin<'vl, &'vl_inner str>>::vor_lin(__binding_0),) } } } }"},
      // Each where-predicate for the target and, where it reads differently,
      // for the source: the item's lifetime, borrowing parameters (also as
      // a path's first segment) and `Self`; other lifetimes stay.
      {"#[vorlin(may_borrow(T))] struct W<'a, T, U> where T: Named<'a>, T::Item: Clone, U: "
       "'static, for<'b> &'b U: Tr<'b, T>, 'a: 'static, { t: T, u: U }",
       "impl<'vl, 'vl_inner, T, U, TVLParamC> vorlin::VorLin<'vl, W<'vl_inner, TVLParamC, U>> for "
       "W<'vl, T, U> where T: vorlin::VorLin<'vl, TVLParamC>, U: vorlin::VorLin<'vl, U>, "
       "TVLParamC: vorlin::VorLin<'vl_inner, T>, T: Named<'vl>, TVLParamC: Named<'vl_inner>, "
       "T::Item: Clone, TVLParamC::Item: Clone, U: 'static, for<'b> &'b U: Tr<'b, T>, for<'b> &'b "
       "U: Tr<'b, TVLParamC>, 'vl: 'static, 'vl_inner: 'static, { fn vor_lin(this: &'vl "
       "W<'vl_inner, TVLParamC, U>) -> Self { match *this { W { t: ref __binding_0, u: ref "
       "__binding_1, } => { W { t: <T as vorlin::VorLin<'vl, TVLParamC>>::vor_lin(__binding_0), "
       "u: <U as vorlin::VorLin<'vl, U>>::vor_lin(__binding_1), } } } } }"},
      // A misplaced helper attribute on a parameter is not copied either.
      {"struct L<'a, #[vorlin(clone)] #[cfg(all())] T>(u8);",
       "impl<'vl, 'vl_inner, #[cfg(all())] T> vorlin::VorLin<'vl, L<'vl_inner, T>> for L<'vl, T> "
       "where { fn vor_lin(this: &'vl L<'vl_inner, T>) -> Self { match *this { L(ref "
       "__binding_0,) => { L(*__binding_0,) } } } }"},
  };
  for (const ImplCase& c : kCases) {
    EXPECT_EQ(derive_text(c.item), expected_text(c.impl)) << c.item;
  }
}

TEST(DeriveImpl, EntryReturnsTheGeneratorsTokensAlone) {
  const char* kItems[] = {"struct Marker;", "enum Tok<'a> { Word(&'a str), End }",
                          "struct Two<'a, 'b>;", "union U { a: u8 }"};
  for (const char* text : kItems) {
    test::ItemTree t(text);
    EXPECT_EQ(vl_derive(t.tokens()), vl_derive_impl(t.tree(), t.root())) << text;
  }
}

TEST(DeriveImpl, BorrowingParamWithoutLifetimeRewritesBounds) {
  EXPECT_EQ(derive_text("#[vorlin(may_borrow(T))] struct S<T: ?Sized + Clone + Debug = u8>;"),
            expected_text("impl<'vl, 'vl_inner, T: Debug + Clone, TVLParamC> vorlin::VorLin<'vl, "
                          "S<TVLParamC>> for S<T> where TVLParamC: vorlin::VorLin<'vl_inner, T>, "
                          "TVLParamC: Clone + Debug, { fn vor_lin(this: &'vl S<TVLParamC>) -> Self "
                          "{ match *this { S => { S } } } }"));
}

// Fixed tokens on the call site, copied syntax on its own spans, the
// counterpart on its parameter's name.
TEST(DeriveImpl, Spans) {
  // T stands three times in this input: in the may_borrow list, as the declared parameter and as
  // the field's type. Occurrences count from 0, so number 1 below is the declaration. In the same
  // way `#` number 1 belongs to `cfg`, as number 0 opens the helper attribute, which is not
  // copied.
  TokenStream in = lex_tokens("#[vorlin(may_borrow(T))] struct W<#[cfg(all())] T: Clone> { t: T }");
  TokenStream out = vl_derive(in);
  // Fatal, since the checks below index into the output.
  ASSERT_GT(out.size(), 0u);
  Span t = span_of(in, "T", 1);
  EXPECT_TRUE(out[0].span.is_call_site());
  // `impl < 'vl , 'vl_inner , # [ cfg ( all ( ) ) ] T : Clone , TVLParamC >`
  EXPECT_EQ(out.text_of(6), "vl_inner");
  // A lifetime is two tokens, the quote and the name, and each bracket is a token too. So `impl`,
  // `<`, `'`, `vl`, `,` and `'` are 0 to 5, `vl_inner` is 6, `#` is 8, `cfg` is 10 and T is 17.
  // Anything added to the generics in front of these shifts the indices.
  EXPECT_TRUE(out[6].span.is_call_site());
  EXPECT_EQ(out[8].span, span_of(in, "#", 1));
  EXPECT_EQ(out[10].span, span_of(in, "cfg"));
  EXPECT_EQ(out.text_of(17), "T");
  EXPECT_EQ(out[17].span, t);
  EXPECT_EQ(out[18].span, span_of(in, ":", 0));
  EXPECT_EQ(out[19].span, span_of(in, "Clone"));
  EXPECT_TRUE(out[20].span.is_call_site());
  EXPECT_EQ(out.text_of(21), "TVLParamC");
  EXPECT_EQ(out[21].span, t);
  // The indices above reach only as far as the generics list. This loop holds the rest of the impl
  // to the same rule, wherever the names turn up in the header, the where clause or the body.
  for (uint32_t i = 0; i < out.size(); ++i) {
    std::string_view text = out.text_of(i);
    if (out[i].kind == TokenKind::Ident && (text == "TVLParamC" || text == "W")) {
      EXPECT_EQ(out[i].span, text == "W" ? span_of(in, "W") : t) << i;
    }
    // The helper attribute is the one place where the input spells `vorlin`, and it is not copied,
    // so each of these words in the output was made by the generator and has no source token to
    // point at.
    if (out[i].kind == TokenKind::Ident && (text == "vorlin" || text == "VorLin" || text == "vl" ||
                                            text == "match" || text == "ref")) {
      EXPECT_TRUE(out[i].span.is_call_site()) << i;
    }
  }
}

// A pattern binds a field under call-site resolution located at the field's
// name, or at a positional field's type; the field's expression names it on
// the call site. Both resolve alike, so they are one variable.
TEST(DeriveImpl, BindingsResolveAtTheCallSite) {
  // The fields differ in what precedes the token that locates the binding: a helper attribute
  // before `x`, `pub` before `y`, and both an attribute and `pub` before the positional `u8`. The
  // span must land past all of these.
  TokenStream in =
      lex_tokens("enum E<'a> { A { #[vorlin(clone)] x: String, pub y: &'a str }, B(#[a] pub u8) }");
  TokenStream out = vl_derive(in);
  // In order: A's pattern, A's constructor, B's pattern, B's constructor.
  Span x = span_of(in, "x").located_call_site();
  Span y = span_of(in, "y").located_call_site();
  Span u8 = span_of(in, "u8").located_call_site();
  Span call = Span::call_site();
  // Variant A binds two fields, so its pattern and constructor give 0, 1 and again 0, 1. Variant B
  // starts over with 0 in its pattern and 0 in its constructor, six in all.
  const std::pair<std::string_view, Span> kBindings[] = {
      {"__binding_0", x},    {"__binding_1", y},  {"__binding_0", call},
      {"__binding_1", call}, {"__binding_0", u8}, {"__binding_0", call},
  };
  std::vector<std::pair<std::string_view, Span>> seen;
  for (uint32_t i = 0; i < out.size(); ++i) {
    if (out[i].kind == TokenKind::Ident && out.text_of(i).starts_with("__binding_")) {
      seen.emplace_back(out.text_of(i), out[i].span);
    }
  }
  // Fatal, because the loop below indexes kBindings by positions in `seen`.
  ASSERT_EQ(seen.size(), std::size(kBindings));
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].first, kBindings[i].first) << i;
    EXPECT_EQ(seen[i].second, kBindings[i].second) << i;
  }
}

// Occurrences count from 0, so `"#", 1` is the second `#` in the item. A fault on a single token
// has the same start and end.
struct RefusalCase {
  const char* item;
  const char* message;
  // The reported span: the `n`-th token with this text, from start to end.
  const char* start;
  int start_n;
  const char* end;
  int end_n;
};

// Messages are compared whole, so a change of wording in the generator has to be made here as
// well.
constexpr const char* kMayBorrow =
    "#[vorlin(may_borrow)] on the struct takes in a comma separated list of type parameters, like "
    "so: `#[vorlin(may_borrow(A, B, C, D)]`";
constexpr const char* kLifetimes = "derive(VorLin) cannot have multiple lifetime parameters";
constexpr const char* kUnion = "unexpected unsupported untagged union";

// The cases also fix which fault wins when an item has several. A union is refused before its
// attributes matter, as in `#[vorlin(may_borrow(1))] union U`, and a malformed list is reported
// before a second lifetime, as in `may_borrow('a)` on `S<'a, 'b>`. Spans differ by fault: a union
// is marked from its first token, attributes included, to its closing brace, too many lifetimes at
// the opening `<`, and a bad list at the `#` of the first attribute that has one.
TEST(DeriveImpl, Refusals) {
  const RefusalCase kCases[] = {
      {"union U { a: u8 }", kUnion, "union", 0, "}", 0},
      {"#[repr(C)] pub union U<'a, 'b> { a: &'a u8, b: &'b u8 }", kUnion, "#", 0, "}", 0},
      {"#[vorlin(may_borrow(1))] union U { a: u8 }", kUnion, "#", 0, "}", 0},
      {"struct Two<'a, 'b>(&'a u8, &'b u8);", kLifetimes, "<", 0, "<", 0},
      {"#[vorlin(may_borrow(T))] enum Two<'a, T, 'b> {}", kLifetimes, "<", 0, "<", 0},
      {"#[doc = \"d\"] #[vorlin(may_borrow('a))] struct S<'a, 'b>;", kMayBorrow, "#", 1, "#", 1},
      {"#[vorlin(may_borrow(T::U))] struct S<T>(T);", kMayBorrow, "#", 0, "#", 0},
      {"#[vorlin(may_borrow(A B))] struct S;", kMayBorrow, "#", 0, "#", 0},
      {"#[vorlin(may_borrow(Self))] enum E {}", kMayBorrow, "#", 0, "#", 0},
      {"#[vorlin(may_borrow(1))] #[vorlin(may_borrow(2))] struct S;", kMayBorrow, "#", 0, "#", 0},
  };
  for (const RefusalCase& c : kCases) {
    TokenStream in = lex_tokens(c.item);
    test::ErrorOut err = read_error(vl_derive(in));
    EXPECT_EQ(err.message, c.message) << c.item;
    EXPECT_EQ(err.start, span_of(in, c.start, c.start_n)) << c.item;
    // Checked apart from the start, since for a union the two lie on different tokens.
    EXPECT_EQ(err.end, span_of(in, c.end, c.end_n)) << c.item;
  }
}

// Attributes and visibility are read before the item keyword is demanded. In `#[a] pub (x)` the
// `(x)` is not taken as part of the visibility, so the fault falls on `(`. After a complete item
// the first leftover token is reported. When input runs out there is no token to point at, so the
// error falls back to the call site.
TEST(DeriveImpl, EntryParseFaults) {
  struct Case {
    const char* input;
    const char* message;
    // Text of the token reported, or null for the call site.
    const char* at;
  };
  const Case kCases[] = {
      {"fn f() {}", "expected one of: `struct`, `enum`, `union`", "fn"},
      {"#[a] pub (x)", "expected one of: `struct`, `enum`, `union`", "("},
      {"struct S; x", "unexpected token", "x"},
      {"enum E {} {}", "unexpected token", "{"},
      {"", "unexpected end of input, expected one of: `struct`, `enum`, `union`", nullptr},
      {"#[doc = \"x\"] pub(crate)",
       "unexpected end of input, expected one of: `struct`, `enum`, `union`", nullptr},
  };
  for (const Case& c : kCases) {
    TokenStream in = lex_tokens(c.input);
    test::ErrorOut err = read_error(vl_derive(in));
    EXPECT_EQ(err.message, c.message) << c.input;
    // In `enum E {} {}` the first `{` opens the enum's body and the second is the leftover, hence
    // occurrence 1 for a brace. The other reported texts are found at their first occurrence.
    Span at = c.at == nullptr ? Span::call_site() : span_of(in, c.at, c.at[0] == '{' ? 1 : 0);
    EXPECT_EQ(err.start, at) << c.input;
    EXPECT_EQ(err.end, at) << c.input;
  }
}

}  // namespace
}  // namespace vl
