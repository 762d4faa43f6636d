// Classification of an item's type parameters into borrowing and plain
// parameters, and the counterpart parameters of the borrowing ones.
#pragma once

#include "lib/attrs.h"
#include "lib/param_map.h"
#include "tokens/token_stream.h"
#include "tree/print.h"
#include "tree/tree.h"

namespace vl {

// Whether type parameter `param` (a TypeParam node) borrows: it carries a
// `may_borrow` marker or is named in `may_borrow`.
auto is_borrowing_param(const Tree& tree, NodeId param, const MayBorrowSet& may_borrow) -> bool;

// Writes the counterpart named by `entry` (a borrowing parameter's): its
// name without any `r#`, followed by `VLParamC`, on the entry's span.
void write_counterpart(const ParamMap::Entry& entry, TokenStream& out);

// Names the counterparts of `param_map`'s borrowing parameters, whose
// entries follow the TypeParam children of `generics` in order: a name
// that a type or const parameter or an earlier counterpart already has
// takes `VLParamC` again until it is free.
void name_counterparts(const Tree& tree, NodeId generics, ParamMap& param_map);

// Writes type parameter `param` as the impl declares it: its attributes
// other than the helper's, its name, and its bounds (without the default).
// A borrowing parameter's bounds come last first, without `?Sized`, the `+`
// between them keeping the spans of the written ones in written order; a
// `:` is written only before bounds. The bounds are printed with
// `bounds_subst` when one is given.
void write_type_param(const Tree& tree, NodeId param, bool borrowing, TokenStream& out,
                      const Substitution* bounds_subst = nullptr);

// Writes const parameter `param` (a ConstParam node without a default) as
// the impl declares it: its attributes other than the helper's, `const`,
// its name, `:` and its type.
void write_const_param(const Tree& tree, NodeId param, TokenStream& out);

}  // namespace vl
