// Paths, attributes, types and bounds.
#pragma once

#include <optional>
#include <string>
#include <vector>
#include "util/variant.h"

#include "syntax/fwd.h"
#include "syntax/ident.h"
#include "syntax/node.h"
#include "tokens/token_stream.h"

namespace vl {

using Colon2 = std::array<Span, 2>;  // `::`
using Arrow = std::array<Span, 2>;   // `->`

// A string literal as written (quotes and escapes kept).
struct LitStr {
  std::string text;
  Span span;
  VL_NODE(LitStr, text, span)
};

// ---- Paths ----

struct AssocType;
struct AssocConst;
struct Constraint;

// A const argument: `3`, `{ N + 1 }`, `-1`.
struct ConstArg {
  Box<Expr> expr;
  VL_NODE(ConstArg, expr)
};

// The associated item forms are rare and several times the size of the
// others, so they are held boxed.
struct GenericArgument {
  using Kind =
      OneOf<Lifetime, Box<Type>, ConstArg, Box<AssocType>, Box<AssocConst>, Box<Constraint>>;
  Kind kind;
  VL_KIND_CONSTRUCTORS(GenericArgument)
  VL_KIND_NODE(GenericArgument)
};

// `<'a, T, N, Item = X, Item: Bound, C = 3>`, optionally with a leading
// `::` (turbofish).
struct AngleBracketedGenericArguments {
  std::optional<Colon2> colon2_token;
  Span lt_token;
  // Most lists have one or two arguments (`Vec<T>`, `Cow<'a, str>`).
  Punctuated<GenericArgument, Span, 2> args;
  Span gt_token;
  VL_NODE(AngleBracketedGenericArguments, colon2_token, lt_token, args, gt_token)
};

// `Item<'a> = X`
struct AssocType {
  Ident ident;
  std::optional<AngleBracketedGenericArguments> generics;
  Span eq_token;
  Box<Type> ty;
  VL_NODE(AssocType, ident, generics, eq_token, ty)
};

// `N = 3`
struct AssocConst {
  Ident ident;
  std::optional<AngleBracketedGenericArguments> generics;
  Span eq_token;
  Box<Expr> value;
  VL_NODE(AssocConst, ident, generics, eq_token, value)
};

// `Item: Bound + 'a`
struct Constraint {
  Ident ident;
  std::optional<AngleBracketedGenericArguments> generics;
  Span colon_token;
  Punctuated<TypeParamBound> bounds;
  VL_NODE(Constraint, ident, generics, colon_token, bounds)
};

// `-> T`, or nothing.
struct ReturnType {
  std::optional<Arrow> arrow;
  std::optional<Box<Type>> ty;
  VL_NODE(ReturnType, arrow, ty)
};

// `(A, B) -> C` as in `Fn(A, B) -> C`, optionally with a leading `::`.
struct ParenthesizedGenericArguments {
  std::optional<Colon2> colon2_token;
  GroupSpans paren;
  Punctuated<Box<Type>> inputs;
  ReturnType output;
  VL_NODE(ParenthesizedGenericArguments, colon2_token, paren, inputs, output)
};

// Arguments are held boxed: most segments have none, and a segment then
// takes little more than its identifier.
struct PathArguments {
  using Kind =
      OneOf<Empty, Box<AngleBracketedGenericArguments>, Box<ParenthesizedGenericArguments>>;
  Kind kind;
  VL_KIND_CONSTRUCTORS(PathArguments)
  auto is_none() const -> bool { return kind.index() == 0; }
  VL_KIND_NODE(PathArguments)
};

struct PathSegment {
  Ident ident;
  PathArguments arguments;
  VL_NODE(PathSegment, ident, arguments)
};

// The segments of a path; most paths have one, which is held inline.
using PathSegments = Punctuated<PathSegment, Colon2, 1>;

// `::a::b<T>::C`
struct Path {
  std::optional<Colon2> leading_colon;
  PathSegments segments;
  VL_SHARED_NODE(Path, leading_colon, segments)
};

// ---- Attributes ----

struct AttrArgs {
  enum class Kind : uint8_t { None, Delimited, NameValue };
  Kind kind = Kind::None;
  // Delimited: the delimiter, its spans and the tokens inside.
  Delim delim = Delim::Paren;
  GroupSpans spans;
  // NameValue: `=` and the tokens of the value expression.
  std::optional<Span> eq_token;
  TokenStream tokens;
  VL_NODE(AttrArgs, kind, delim, spans, eq_token, tokens)
};

// `#[path args]`, `#![path args]`, `#[unsafe(path args)]`.
struct Attribute {
  Span pound_token;
  std::optional<Span> bang_token;
  GroupSpans bracket;
  std::optional<Span> unsafe_token;
  std::optional<GroupSpans> unsafe_paren;
  Path path;
  AttrArgs args;
  VL_SHARED_NODE(Attribute, pound_token, bang_token, bracket, unsafe_token, unsafe_paren, path,
                 args)
};

// ---- Bounds ----

// `'a: 'b + 'c`
struct LifetimeParam {
  std::vector<Attribute> attrs;
  Lifetime lifetime;
  std::optional<Span> colon_token;
  Punctuated<Lifetime> bounds;
  VL_NODE(LifetimeParam, attrs, lifetime, colon_token, bounds)
};

// `for<'a, 'b>`
struct BoundLifetimes {
  Span for_token;
  Span lt_token;
  Punctuated<LifetimeParam> lifetimes;
  Span gt_token;
  VL_NODE(BoundLifetimes, for_token, lt_token, lifetimes, gt_token)
};

// `~const`, `const`, `async`, `?`, `!` in front of a trait bound's path.
struct TraitBoundModifiers {
  std::optional<Span> tilde_token;
  std::optional<Span> const_token;
  std::optional<Span> async_token;
  std::optional<Span> question_token;
  std::optional<Span> bang_token;
  VL_NODE(TraitBoundModifiers, tilde_token, const_token, async_token, question_token, bang_token)
};

// `?Sized`, `for<'a> Fn(&'a T)`, `(Trait)`.
struct TraitBound {
  std::optional<GroupSpans> paren;
  std::optional<BoundLifetimes> lifetimes;
  TraitBoundModifiers modifiers;
  Path path;
  VL_NODE(TraitBound, paren, lifetimes, modifiers, path)
};

// `use<'a, T>`
struct PreciseCapture {
  Span use_token;
  Span lt_token;
  Punctuated<OneOf<Lifetime, Ident>> params;
  Span gt_token;
  VL_NODE(PreciseCapture, use_token, lt_token, params, gt_token)
};

struct TypeParamBound {
  using Kind = OneOf<TraitBound, Lifetime, PreciseCapture>;
  Kind kind;
  VL_KIND_CONSTRUCTORS(TypeParamBound)
  VL_KIND_NODE(TypeParamBound)
};

// ---- Types ----

// `<Q as Trait>::X` holds Q in `ty`; `position` counts the segments of the
// path that belong to the trait (0 for `<Q>::X`).
struct QSelf {
  Span lt_token;
  Box<Type> ty;
  size_t position = 0;
  std::optional<Span> as_token;
  Span gt_token;
  VL_NODE(QSelf, lt_token, ty, position, as_token, gt_token)
};

struct Macro {
  Path path;
  Span bang_token;
  Delim delim = Delim::Paren;
  GroupSpans spans;
  TokenStream tokens;
  VL_NODE(Macro, path, bang_token, delim, spans, tokens)
};

struct Abi {
  Span extern_token;
  std::optional<LitStr> name;
  VL_NODE(Abi, extern_token, name)
};

struct TypeArray {
  GroupSpans bracket;
  Box<Type> elem;
  Span semi_token;
  Box<Expr> len;
  VL_NODE(TypeArray, bracket, elem, semi_token, len)
};

struct BareFnArg {
  std::vector<Attribute> attrs;
  std::optional<Ident> name;
  std::optional<Span> colon_token;
  Box<Type> ty;
  VL_NODE(BareFnArg, attrs, name, colon_token, ty)
};

struct BareVariadic {
  std::vector<Attribute> attrs;
  std::optional<Ident> name;
  std::optional<Span> colon_token;
  std::array<Span, 3> dots;
  std::optional<Span> comma;
  VL_NODE(BareVariadic, attrs, name, colon_token, dots, comma)
};

// `for<'a> unsafe extern "C" fn(x: &'a u8, ...) -> R`
struct TypeBareFn {
  std::optional<BoundLifetimes> lifetimes;
  std::optional<Span> unsafe_token;
  std::optional<Abi> abi;
  Span fn_token;
  GroupSpans paren;
  Punctuated<BareFnArg> inputs;
  std::optional<BareVariadic> variadic;
  ReturnType output;
  VL_NODE(TypeBareFn, lifetimes, unsafe_token, abi, fn_token, paren, inputs, variadic, output)
};

// A type in a none-delimited group, as a macro's `$t:ty` delivers it.
struct TypeGroup {
  GroupSpans group;
  Box<Type> elem;
  VL_NODE(TypeGroup, group, elem)
};

struct TypeImplTrait {
  Span impl_token;
  Punctuated<TypeParamBound> bounds;
  VL_NODE(TypeImplTrait, impl_token, bounds)
};

struct TypeInfer {
  Span underscore_token;
  VL_NODE(TypeInfer, underscore_token)
};

struct TypeMacro {
  Macro mac;
  VL_NODE(TypeMacro, mac)
};

struct TypeNever {
  Span bang_token;
  VL_NODE(TypeNever, bang_token)
};

struct TypeParen {
  GroupSpans paren;
  Box<Type> elem;
  VL_NODE(TypeParen, paren, elem)
};

struct TypePath {
  std::optional<QSelf> qself;
  Path path;
  VL_NODE(TypePath, qself, path)
};

struct TypePtr {
  Span star_token;
  std::optional<Span> const_token;
  std::optional<Span> mut_token;
  Box<Type> elem;
  VL_NODE(TypePtr, star_token, const_token, mut_token, elem)
};

struct TypeReference {
  Span and_token;
  std::optional<Lifetime> lifetime;
  std::optional<Span> mut_token;
  Box<Type> elem;
  VL_NODE(TypeReference, and_token, lifetime, mut_token, elem)
};

struct TypeSlice {
  GroupSpans bracket;
  Box<Type> elem;
  VL_NODE(TypeSlice, bracket, elem)
};

// `dyn A + 'a`, or the bare form of older editions.
struct TypeTraitObject {
  std::optional<Span> dyn_token;
  Punctuated<TypeParamBound> bounds;
  VL_NODE(TypeTraitObject, dyn_token, bounds)
};

struct TypeTuple {
  GroupSpans paren;
  Punctuated<Type> elems;
  VL_NODE(TypeTuple, paren, elems)
};

// Tokens in type position that form no recognised type.
struct TypeVerbatim {
  TokenStream tokens;
  VL_NODE(TypeVerbatim, tokens)
};

// Function pointer and macro types are rare and several times the size of
// the others, so they are held boxed: every type, and every box of one, is
// then no larger than a path type. The common forms come first, where the
// index tests that copy, move and destroy a type stop soonest.
struct Type {
  using Kind = OneOf<TypePath, TypeReference, TypeTuple, TypeArray, TypeSlice, TypeParen, TypePtr,
                     TypeTraitObject, TypeImplTrait, TypeGroup, TypeInfer, TypeNever,
                     Box<TypeBareFn>, Box<TypeMacro>, TypeVerbatim>;
  Kind kind;

  Type() : kind(TypeInfer{}) {}
  template <class K>
  requires std::is_constructible_v<Kind, K&&> &&
      (!std::is_same_v<std::decay_t<K>, Type>)explicit Type(K&& k)
      : kind(std::forward<K>(k)) {}
  VL_KIND_NODE(Type)
};

// ---- Parsing ----

// Paths in type position (generic arguments without turbofish) and in
// expression position (generic arguments only after `::`).
auto parse_path_type_style(ParseStream& in) -> Parsed<Path>;
auto parse_path_expr_style(ParseStream& in) -> Parsed<Path>;
// A path as in `use` trees and attributes: no generic arguments.
auto parse_path_mod_style(ParseStream& in) -> Parsed<Path>;
// `<Q as Trait>::rest` or `path`, as a type (type style) or inside an
// expression (expr style); fills qself when present.
auto parse_qpath(ParseStream& in, bool expr_style) -> Parsed<std::pair<std::optional<QSelf>, Path>>;
auto parse_angle_bracketed(ParseStream& in, bool turbofish)
    -> Parsed<AngleBracketedGenericArguments>;
auto parse_lifetime_param(ParseStream& in) -> Parsed<LifetimeParam>;
auto parse_bound_lifetimes(ParseStream& in) -> Parsed<BoundLifetimes>;
auto parse_type_param_bound(ParseStream& in) -> Parsed<TypeParamBound>;
// Bounds separated by `+`, as after `T:` (stops where no bound starts).
auto parse_bounds(ParseStream& in) -> Parsed<Punctuated<TypeParamBound>>;
auto parse_outer_attributes(ParseStream& in) -> Parsed<std::vector<Attribute>>;
auto parse_inner_attributes(ParseStream& in) -> Parsed<std::vector<Attribute>>;
auto parse_macro_after_path(ParseStream& in, Path path) -> Parsed<Macro>;
// A type where `+` bounds may not follow (behind `&`, `*`, in `as`).
auto parse_type_no_bounds(ParseStream& in) -> Parsed<Type>;
auto parse_return_type(ParseStream& in) -> Parsed<ReturnType>;

// ---- Printing ----

void to_tokens(const LitStr& node, TokenStream& out);
void to_tokens(const Path& node, TokenStream& out);
void to_tokens(const PathSegment& node, TokenStream& out);
void to_tokens(const AngleBracketedGenericArguments& node, TokenStream& out);
void to_tokens(const GenericArgument& node, TokenStream& out);
void to_tokens(const ReturnType& node, TokenStream& out);
void to_tokens(const Attribute& node, TokenStream& out);
void to_tokens(const LifetimeParam& node, TokenStream& out);
void to_tokens(const BoundLifetimes& node, TokenStream& out);
void to_tokens(const TypeParamBound& node, TokenStream& out);
void to_tokens(const Macro& node, TokenStream& out);
// `<Q as Trait>::rest` from the qself and its full path.
void qpath_to_tokens(const std::optional<QSelf>& qself, const Path& path, TokenStream& out);

}  // namespace vl
