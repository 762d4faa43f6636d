// Patterns, as in `let`, closure parameters, `match` arms and `for` loops.
#pragma once

#include <optional>
#include <string>
#include <vector>
#include "util/variant.h"

#include "syntax/ty.h"

namespace vl {

// A literal token, or `true` / `false`.
struct Lit {
  std::string text;
  Span span;
  auto is_bool() const -> bool { return text == "true" || text == "false"; }
  VL_NODE(Lit, text, span)
};

// Which half of a float literal such as `0.1` a member is, when one
// literal stands for two members (`x.0.1`).
enum class FloatPart : uint8_t { None, Head, Tail };

// A positional member: `0` in `x.0`. The head of a split float literal
// holds the literal's text in `float_text`; both halves keep its span.
struct Index {
  std::string text;
  Span span;
  std::optional<std::string> float_text;
  FloatPart part = FloatPart::None;
  VL_NODE(Index, text, span, float_text, part)
};

// A named or positional field: `x.name`, `x.0`, `S { 0: v }`.
struct Member {
  OneOf<Ident, Index> kind;
  VL_NODE(Member, kind)
};

// `..` (two spans used) or `..=` / `...` (three).
struct RangeLimits {
  enum class Kind : uint8_t { HalfOpen, Closed, ClosedObsolete };
  Kind kind = Kind::HalfOpen;
  std::array<Span, 3> spans{};
  auto text() const -> std::string_view {
    return kind == Kind::HalfOpen ? ".." : kind == Kind::Closed ? "..=" : "...";
  }
  VL_NODE(RangeLimits, kind, spans)
};

using Dot2 = std::array<Span, 2>;

// `const { ... }` as a pattern or a range bound.
struct PatConst {
  std::vector<Attribute> attrs;
  Box<Expr> block;
  VL_NODE(PatConst, attrs, block)
};

// `ref mut name @ subpattern`
struct PatIdent {
  std::vector<Attribute> attrs;
  std::optional<Span> by_ref;
  std::optional<Span> mutability;
  Ident ident;
  std::optional<Span> at_token;
  std::optional<Box<Pat>> subpat;
  VL_NODE(PatIdent, attrs, by_ref, mutability, ident, at_token, subpat)
};

// `1`, `-1`, `b'x'`, `"s"`, `true`
struct PatLit {
  std::vector<Attribute> attrs;
  std::optional<Span> minus;
  Lit lit;
  VL_NODE(PatLit, attrs, minus, lit)
};

struct PatMacro {
  std::vector<Attribute> attrs;
  Macro mac;
  VL_NODE(PatMacro, attrs, mac)
};

// `| A | B`: two or more cases, or one behind a leading `|`.
struct PatOr {
  std::vector<Attribute> attrs;
  std::optional<Span> leading_vert;
  Punctuated<Pat> cases;
  VL_NODE(PatOr, attrs, leading_vert, cases)
};

struct PatParen {
  std::vector<Attribute> attrs;
  GroupSpans paren;
  Box<Pat> pat;
  VL_NODE(PatParen, attrs, paren, pat)
};

// `a::B`, `<T as Tr>::C`
struct PatPath {
  std::vector<Attribute> attrs;
  std::optional<QSelf> qself;
  Path path;
  VL_NODE(PatPath, attrs, qself, path)
};

// `a..=b`, `a..`, `..=b`, `a...b`; bounds are PatLit, PatPath or PatConst.
struct PatRange {
  std::vector<Attribute> attrs;
  std::optional<Box<Pat>> start;
  RangeLimits limits;
  std::optional<Box<Pat>> end;
  VL_NODE(PatRange, attrs, start, limits, end)
};

// `&mut pat`
struct PatReference {
  std::vector<Attribute> attrs;
  Span and_token;
  std::optional<Span> mutability;
  Box<Pat> pat;
  VL_NODE(PatReference, attrs, and_token, mutability, pat)
};

// `..` inside a tuple, slice or tuple-struct pattern.
struct PatRest {
  std::vector<Attribute> attrs;
  Dot2 dot2_token{};
  VL_NODE(PatRest, attrs, dot2_token)
};

struct PatSlice {
  std::vector<Attribute> attrs;
  GroupSpans bracket;
  Punctuated<Pat> elems;
  VL_NODE(PatSlice, attrs, bracket, elems)
};

// `name: pat`, or the shorthand `ref mut name` (no colon, `pat` is the
// identifier pattern).
struct FieldPat {
  std::vector<Attribute> attrs;
  Member member;
  std::optional<Span> colon_token;
  Box<Pat> pat;
  VL_NODE(FieldPat, attrs, member, colon_token, pat)
};

// `S { a, b: 1, .. }`
struct PatStruct {
  std::vector<Attribute> attrs;
  std::optional<QSelf> qself;
  Path path;
  GroupSpans brace;
  Punctuated<FieldPat> fields;
  std::optional<PatRest> rest;
  VL_NODE(PatStruct, attrs, qself, path, brace, fields, rest)
};

struct PatTuple {
  std::vector<Attribute> attrs;
  GroupSpans paren;
  Punctuated<Pat> elems;
  VL_NODE(PatTuple, attrs, paren, elems)
};

// `S(a, ..)`
struct PatTupleStruct {
  std::vector<Attribute> attrs;
  std::optional<QSelf> qself;
  Path path;
  GroupSpans paren;
  Punctuated<Pat> elems;
  VL_NODE(PatTupleStruct, attrs, qself, path, paren, elems)
};

// `pat: Type`, where closures and `let` allow it.
struct PatType {
  std::vector<Attribute> attrs;
  Box<Pat> pat;
  Span colon_token;
  Box<Type> ty;
  VL_NODE(PatType, attrs, pat, colon_token, ty)
};

struct PatWild {
  std::vector<Attribute> attrs;
  Span underscore_token;
  VL_NODE(PatWild, attrs, underscore_token)
};

struct Pat {
  using Kind =
      OneOf<PatConst, PatIdent, PatLit, PatMacro, PatOr, PatParen, PatPath, PatRange, PatReference,
            PatRest, PatSlice, PatStruct, PatTuple, PatTupleStruct, PatType, PatWild>;
  Kind kind;

  Pat() : kind(PatWild{}) {}
  template <class K>
  requires std::is_constructible_v<Kind, K&&> &&
      (!std::is_same_v<std::decay_t<K>, Pat>)explicit Pat(K&& k)
      : kind(std::forward<K>(k)) {}
  VL_KIND_NODE(Pat)

  // The outer attributes of whichever form this is.
  auto attrs() -> std::vector<Attribute>& {
    return vl::visit([](auto& p) -> std::vector<Attribute>& { return p.attrs; }, kind);
  }
};

// One pattern without a top-level `|`: `let` and closure parameters.
auto parse_pat_single(ParseStream& in) -> Parsed<Pat>;
// `|`? pat (`|` pat)*: match arms, `if let`, `for`, nested patterns.
auto parse_pat_multi(ParseStream& in) -> Parsed<Pat>;

void to_tokens(const Lit& node, TokenStream& out);
void to_tokens(const Member& node, TokenStream& out);
void to_tokens(const RangeLimits& node, TokenStream& out);
void to_tokens(const Pat& node, TokenStream& out);

}  // namespace vl
