// The classification of an item's type parameters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tokens/span.h"
#include "util/small_vector.h"

namespace vl {

// Type-parameter name (text only, `r#` kept) to its counterpart parameter,
// or nothing for a plain parameter. A counterpart is named after the
// parameter without any `r#`, followed by `VLParamC` (repeated where that
// name is taken); its span and the repeats are kept.
// Names that are no type parameter of the item have no entry. A name added
// twice keeps the counterpart given last. The names are views: their text
// must outlive the map. An item's usual few names are held inline and found
// by a scan; many, through a sorted index built on the first lookup.
class ParamMap {
 public:
  struct Entry {
    std::string_view name;
    bool borrowing = false;
    // The counterpart's span (the parameter name's), when borrowing.
    Span span;
    // How many times `VLParamC` follows the name in the counterpart's: more
    // than once where the shorter name is taken.
    uint32_t suffixes = 1;
  };

  ParamMap() = default;
  ParamMap(const ParamMap& other) : entries_(other.entries_) {}
  auto operator=(const ParamMap& other) -> ParamMap& {
    entries_ = other.entries_;
    index_ = SmallVector<uint32_t, 1>();
    return *this;
  }

  auto size() const -> size_t { return entries_.size(); }
  auto empty() const -> bool { return entries_.empty(); }
  auto begin() const -> const Entry* { return entries_.data(); }
  auto end() const -> const Entry* { return entries_.data() + entries_.size(); }
  // The i-th entry added, to set its counterpart's suffixes.
  auto entry(size_t i) -> Entry& { return entries_[i]; }
  void reserve(size_t n) { entries_.reserve(n); }

  // Adds `name`, a borrowing parameter whose counterpart takes `span` or a
  // plain one; the later of two entries with one name is the one found.
  void add(std::string_view name, bool borrowing, Span span = Span::call_site());

  // The entry named exactly `name`, or null.
  auto find(std::string_view name) const -> const Entry*;
  auto contains(std::string_view name) const -> bool { return find(name) != nullptr; }
  // The entry named `name` or, failing that, its other spelling: `r#T` for
  // `T` and `T` for `r#T` name the same parameter.
  auto find_either_spelling(std::string_view name) const -> const Entry*;
  // True when some parameter of the map has a counterpart.
  auto has_borrowing() const -> bool;

 private:
  // The entries in order of name, the later of equal names first; built
  // once there are more than a scan serves.
  void build_index() const;

  SmallVector<Entry, 8> entries_;
  mutable SmallVector<uint32_t, 1> index_;
};

// Writes `name` without any `r#`, followed by `VLParamC` `suffixes` times,
// into `buffer` of `size` bytes when it fits: the counterpart's text. Empty
// when it does not.
auto counterpart_text(std::string_view name, char* buffer, size_t size, uint32_t suffixes = 1)
    -> std::string_view;

}  // namespace vl
