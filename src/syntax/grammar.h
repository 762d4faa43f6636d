// Parse and print helpers shared by the syntax families; not part of the
// syntax library's interface.
#pragma once

#include "parse/parse_stream.h"
#include "syntax/expr.h"
#include "syntax/generics.h"
#include "syntax/ty.h"

// Keeps a function's locals out of its callers' frames. The recursive
// parsers go through small frames only, so deep nesting stays cheap in stack.
#define VL_NOINLINE __attribute__((noinline))

// Like VL_TRY, boxing the value: `lhs = box(value)`.
#define VL_TRY_BOX(lhs, expr)                                \
  auto VL_CONCAT_(vl_try_, __LINE__) = (expr);               \
  if (!VL_CONCAT_(vl_try_, __LINE__).ok()) {                 \
    return std::move(VL_CONCAT_(vl_try_, __LINE__)).error(); \
  }                                                          \
  lhs = box(std::move(VL_CONCAT_(vl_try_, __LINE__)).value())

namespace vl {

// ---- Parsing ----

// A type; `allow_plus` admits `A + B` trait objects.
auto parse_type_ambig(ParseStream& in, bool allow_plus) -> Parsed<Type>;
// The same into a type the caller placed (a lone name, the most common
// type, is built there without a move), and into a new box.
auto parse_type_into(ParseStream& in, bool allow_plus, Type& slot) -> Status;
auto parse_type_boxed(ParseStream& in, bool allow_plus) -> Parsed<Box<Type>>;
auto parse_path_segment(ParseStream& in, bool expr_style) -> Parsed<PathSegment>;
// The same, into a segment the caller placed, and a whole path into `path`
// (type style or expression style).
auto parse_path_segment_into(ParseStream& in, bool expr_style, PathSegment& seg) -> Status;
auto parse_path_into(ParseStream& in, bool expr_style, Path& path) -> Status;
auto parse_path_mod_style_into(ParseStream& in, Path& path) -> Status;
// Generic arguments into `node`, which is new.
auto parse_angle_bracketed_into(ParseStream& in, bool turbofish,
                                AngleBracketedGenericArguments& node) -> Status;
// Outer attributes, appended to `attrs`.
auto parse_outer_attributes_into(ParseStream& in, std::vector<Attribute>& attrs) -> Status;
// The stream past the outer attributes at `in`, each taken as `#` and a
// bracket group, without parsing them; `count`, if given, is set to their
// number.
auto skip_outer_attributes(const ParseStream& in, size_t* count) -> ParseStream;
// `-> T` where a `+` may not follow T (function pointers, `Fn(A) -> B`).
auto parse_return_type_no_plus(ParseStream& in) -> Parsed<ReturnType>;
// `for<'a>`? modifiers path, without parentheses.
auto parse_trait_bound(ParseStream& in) -> Parsed<TraitBound>;
// The bound and parameter parsers, into a node the caller placed, which is
// new (`slot` holds a default trait bound).
auto parse_trait_bound_into(ParseStream& in, TraitBound& node) -> Status;
auto parse_type_param_bound_into(ParseStream& in, TypeParamBound& slot) -> Status;
auto parse_lifetime_param_into(ParseStream& in, LifetimeParam& node) -> Status;
// Bounds of `dyn`/`impl`: one or more, `+`-separated when `allow_plus`.
auto parse_bounds_multiple(ParseStream& in, bool allow_plus) -> Parsed<Punctuated<TypeParamBound>>;
// A literal, `-` literal, `true`/`false` or a block: a const argument starts.
auto peek_const_argument(const ParseStream& in) -> bool;
// A group with any of the three delimiters, its tokens copied.
struct DelimitedTokens {
  Delim delim = Delim::Paren;
  GroupSpans spans;
  TokenStream tokens;
};
auto parse_delimited(ParseStream& in) -> Parsed<DelimitedTokens>;
// The tokens between `begin` and `in`, copied tree by tree.
auto verbatim_between(ParseStream begin, const ParseStream& in) -> TokenStream;
// `a::b` without generic arguments anywhere.
auto is_mod_style(const Path& path) -> bool;

// Items separated by `,` up to the end of `in`, trailing `,` allowed;
// `parse_one(in, value)` fills a value already placed in the list (large
// nodes are never moved) and returns its status.
// `List` is the Punctuated to build; the _into form fills one the caller
// placed, which is empty.
template <class List, class F>
auto parse_terminated_into(ParseStream& in, List& list, F&& parse_one) -> Status {
  if (in.is_empty()) {
    return ok_status();
  }
  size_t commas = in.count_commas();
  list.values.reserve(commas + 1);
  list.puncts.reserve(commas);
  while (!in.is_empty()) {
    VL_TRY_STATUS(parse_one(in, list.values.emplace_back()));
    if (in.is_empty()) {
      break;
    }
    VL_TRY(Span comma, in.expect_punct(','));
    list.push_punct(comma);
  }
  return ok_status();
}
template <class List, class F>
auto parse_terminated_in_place(ParseStream& in, F&& parse_one) -> Parsed<List> {
  List list;
  VL_TRY_STATUS(parse_terminated_into(in, list, parse_one));
  return list;
}

// The same with `parse_one(in)` returning each item.
template <class T, class F>
auto parse_terminated(ParseStream& in, F&& parse_one) -> Parsed<Punctuated<T>> {
  return parse_terminated_in_place<Punctuated<T>>(in, [&](ParseStream& s, T& slot) -> Status {
    VL_TRY(slot, parse_one(s));
    return ok_status();
  });
}

// ---- Printing ----

inline void print_punct(char ch, Span span, TokenStream& out) {
  out.punct(ch, Spacing::Alone, span);
}
inline void print_punct2(std::string_view op, const std::array<Span, 2>& spans, TokenStream& out) {
  out.punct_run(op, spans.data());
}
inline void print_kw(std::string_view kw, Span span, TokenStream& out) { out.ident(kw, span); }

// Values with `sep` after each one that had it.
template <class T, size_t N, size_t M, class F>
void print_separated(const Punctuated<T, Span, N, M>& list, char sep, TokenStream& out,
                     F&& print_one) {
  for (size_t i = 0; i < list.values.size(); ++i) {
    print_one(list.values[i]);
    if (i < list.puncts.size()) {
      print_punct(sep, list.puncts[i], out);
    }
  }
}
template <class T, size_t N, size_t M>
void print_separated(const Punctuated<T, Span, N, M>& list, char sep, TokenStream& out) {
  print_separated(list, sep, out, [&out](const auto& v) { to_tokens(v, out); });
}

// Opens a delimited group with its parsed spans; close with out.close().
inline void open_group(Delim delim, const GroupSpans& spans, TokenStream& out) {
  out.open(delim, spans);
}

template <class T>
void to_tokens(const Box<T>& node, TokenStream& out) {
  to_tokens(*node, out);
}

}  // namespace vl
