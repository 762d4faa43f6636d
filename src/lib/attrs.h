// The helper attribute `vorlin`: field and parameter markers, and the
// item-level list of borrowing parameters.
#pragma once

#include <string>
#include <string_view>
#include <vector>
#include "util/variant.h"

#include "syntax/ty.h"

namespace vl {

// Names listed by item-level `may_borrow(...)` attributes, by text: sorted,
// each once.
using MayBorrowSet = std::vector<std::string>;

// True when some attribute's delimited arguments are exactly one identifier
// whose text is `name`, whatever the attribute's path and delimiter. Strict
// and reserved keywords and `_` are no identifiers; `r#name` is not `name`.
auto has_attr(const std::vector<Attribute>& attrs, std::string_view name) -> bool;

// Reads every attribute whose delimited arguments are `may_borrow` followed
// by one delimited group, in source order, and gathers the identifiers of
// those comma-separated lists (a trailing comma and an empty list allowed).
// Other attributes are skipped. The first list that is not such a list stops
// the walk: its attribute's `#` is returned in place of the set.
auto get_may_borrow_attr(const std::vector<Attribute>& attrs) -> OneOf<MayBorrowSet, Span>;

}  // namespace vl
