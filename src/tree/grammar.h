// The entry points of the flat tree's grammar areas, for each other and for
// the derive. Each parse function appends the nodes of what it reads to the
// parser's tree and returns its status; on a fault the nodes it appended are
// left as they are (a caller that goes on rewinds them).
#pragma once

#include "tree/parser.h"

namespace vl {

// ---- Attributes, visibility, paths, types, bounds, generics (ty.cpp,
// path.cpp, attr.cpp, generics.cpp) ----

// Outer attributes `#[...]`, each an Attribute node; inner ones `#![...]`.
auto parse_outer_attributes(Parser& p) -> Status;
auto parse_inner_attributes(Parser& p) -> Status;
// A Visibility node (covering nothing when inherited).
auto parse_visibility(Parser& p) -> Status;
// A type (TypePath, TypeReference, ...); `allow_plus` admits `A + B`.
auto parse_type(Parser& p) -> Status;
auto parse_type_ambig(Parser& p, bool allow_plus) -> Status;
auto parse_type_no_bounds(Parser& p) -> Status;
// A Path node, type style (`Vec<T>`) or expression style (`Vec::<T>`), and
// mod style (no generic arguments).
auto parse_path(Parser& p, bool expr_style) -> Status;
auto parse_path_mod_style(Parser& p) -> Status;
// QSelf? Path as the children of the caller's open node (ExprPath,
// PatPath, ExprStruct, ...), expression style when asked.
auto parse_qpath(Parser& p, bool expr_style) -> Status;
// `::`? `<` args `>`: an AngleArgs node.
auto parse_angle_args(Parser& p, bool turbofish) -> Status;
// A ReturnType node: `-> T` (T without `+`), or nothing.
auto parse_return_type_no_plus(Parser& p) -> Status;
auto parse_return_type(Parser& p) -> Status;
// `for<'a, ...>`: a BoundLifetimes node.
auto parse_bound_lifetimes(Parser& p) -> Status;
// One bound (TraitBound, Lifetime, PreciseCapture), and `+`-separated bounds
// as siblings.
auto parse_type_param_bound(Parser& p) -> Status;
auto parse_bounds(Parser& p) -> Status;
// Generics `<...>` (a Generics node, covering nothing when absent), a
// WhereClause node if `where` follows, one WherePredicate, one TypeParam.
auto parse_generics(Parser& p) -> Status;
auto parse_where_clause(Parser& p) -> Status;
auto parse_where_predicate(Parser& p) -> Status;
auto parse_type_param(Parser& p) -> Status;
// The rest of a macro invocation once its path has been read: `!` and a
// delimited group. `path` is the Path node just read; a Macro node is
// wrapped around it.
auto parse_macro_after_path(Parser& p, NodeId path) -> Status;
// A delimited group taken whole as a Tokens node.
auto parse_delimited_tokens(Parser& p) -> Status;

// ---- The derive input (item.cpp) ----

// A DeriveInput node: attributes, visibility, `struct`/`enum`/`union`,
// name, generics, where clause and body.
auto parse_derive_input(Parser& p) -> Status;

// ---- Expressions, patterns, statements, local items (expr_*.cpp, pat.cpp,
// stmt.cpp, local_item.cpp) ----

// A whole expression (array lengths, discriminants, defaults).
auto parse_expr(Parser& p) -> Status;
// A const generic argument or a const parameter's default: a literal,
// `-` literal, a block, or a path.
auto parse_const_argument(Parser& p) -> Status;
// A Block node: `{` inner attributes, statements `}`.
auto parse_block(Parser& p) -> Status;
// A pattern without a top-level `|`, and one with it.
auto parse_pat_single(Parser& p) -> Status;
auto parse_pat_multi(Parser& p) -> Status;

}  // namespace vl
