// Parse helpers shared by the type, path, bound, generics and item grammar
// files of the flat tree; not part of the grammar's interface.
#pragma once

#include "tree/grammar.h"
#include "util/portability.h"

// The grammar files mark parse functions VL_NOINLINE to keep their locals
// out of their callers' frames: the recursive parsers go through small
// frames only, so deep nesting stays cheap in stack.

namespace vl {

// A list node whose last item was followed by its separator.
inline void mark_trailing(Parser& p, NodeId n, bool trailing) {
  if (trailing) {
    p.set_flag(n, kFlagTrailing);
  }
}

// A parse function of one grammar item.
using ParseFn = auto(*)(Parser& p) -> Status;

// (item `,`)* item?, up to the end of `content` (a group's inside), each
// item read by `one`; `node`, the list's node, gets kFlagTrailing when a
// `,` ends the list (`trailing`: when the caller read an item and its `,`
// already).
auto parse_terminated(Parser& content, NodeId node, ParseFn one, bool trailing = false) -> Status;

// (item `,`)* item? `>`, the rest of a list in angle brackets after its
// `<`: each item read by `one`. Closes `node`, the list's node, marking a
// trailing `,`.
auto parse_angle_list(Parser& p, NodeId node, ParseFn one) -> Status;

// A Path node whose segments carry no generic arguments: `a::b`.
auto is_mod_style_path(const Tree& tree, NodeId path) -> bool;
// One PathSegment node, type style or expression style.
auto parse_path_segment(Parser& p, bool expr_style) -> Status;
// A TraitBound node without parentheses: `for<'a>`? modifiers path; and
// the same into the open TraitBound node `node`.
auto parse_trait_bound(Parser& p) -> Status;
auto parse_trait_bound_into(Parser& p, NodeId node) -> Status;
// A trait object's or `impl`'s bounds into the open node `owner`: one or
// more, `+`-separated when `allow_plus`; a trailing `+` sets kFlagTrailing.
auto parse_bounds_multiple(Parser& p, bool allow_plus, NodeId owner) -> Status;
// A LifetimeParam node.
auto parse_lifetime_param(Parser& p) -> Status;
// The stream past the outer attributes at `in`, each taken as `#` and a
// bracket group without parsing it.
auto skip_outer_attributes(const ParseStream& in) -> ParseStream;

}  // namespace vl
