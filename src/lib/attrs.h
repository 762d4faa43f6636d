// The helper attribute `vorlin`: field and parameter markers, and the
// item-level list of borrowing parameters.
#pragma once

#include <initializer_list>
#include <string_view>

#include "tokens/span.h"
#include "tree/tree.h"
#include "util/small_vector.h"

namespace vl {

// Names listed by item-level `may_borrow(...)` attributes, by text (views
// of the item's tokens): sorted, each once.
class MayBorrowSet {
 public:
  MayBorrowSet() = default;
  // The names given, sorted, each once.
  MayBorrowSet(std::initializer_list<std::string_view> names) {
    for (std::string_view n : names) {
      add(n);
    }
    finish();
  }

  auto size() const -> size_t { return names_.size(); }
  auto empty() const -> bool { return names_.empty(); }
  auto begin() const -> const std::string_view* { return names_.begin(); }
  auto end() const -> const std::string_view* { return names_.end(); }
  auto contains(std::string_view name) const -> bool;

  void add(std::string_view name) { names_.push_back(name); }
  // Sorts the names and drops repeats.
  void finish();

 private:
  SmallVector<std::string_view, 8> names_;
};

// What get_may_borrow_attr read: the set, or the `#` of the attribute whose
// list is malformed.
struct MayBorrowAttr {
  MayBorrowSet set;
  bool malformed = false;
  Span at;
};

// True when some attribute among `attrs` (Attribute nodes) has delimited
// arguments that are exactly one identifier whose text is `name`, whatever
// the attribute's path and delimiter. Strict and reserved keywords and `_`
// are no identifiers; `r#name` is not `name`.
auto has_attr(const Tree& tree, Tree::Children attrs, std::string_view name) -> bool;

// Reads every attribute whose delimited arguments are `may_borrow` followed
// by one delimited group, in source order, and gathers the identifiers of
// those comma-separated lists (a trailing comma and an empty list allowed).
// Other attributes are skipped. The first list that is not such a list stops
// the walk: its attribute's `#` is returned in place of the set.
auto get_may_borrow_attr(const Tree& tree, Tree::Children attrs) -> MayBorrowAttr;

}  // namespace vl
