// The classification of an item's type parameters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "syntax/ident.h"

namespace vl {

// Type-parameter name (text only) to its counterpart parameter's name, or
// nothing for a plain parameter, in the order the names came. Names that are
// no type parameter of the item have no entry. An item's usual few names are
// found by a scan; many, through an index by name.
class ParamMap {
 public:
  using Entry = std::pair<std::string, std::optional<Ident>>;

  ParamMap();
  ParamMap(std::initializer_list<Entry> entries);
  ParamMap(const ParamMap& other);
  ParamMap(ParamMap&& other) noexcept;
  auto operator=(const ParamMap& other) -> ParamMap&;
  auto operator=(ParamMap&& other) noexcept -> ParamMap&;
  ~ParamMap();

  auto size() const -> size_t { return entries_.size(); }
  auto empty() const -> bool { return entries_.empty(); }
  auto begin() const -> const Entry* { return entries_.data(); }
  auto end() const -> const Entry* { return entries_.data() + entries_.size(); }
  void reserve(size_t n) { entries_.reserve(n); }

  // The entry named exactly `name`, or null.
  auto find(std::string_view name) const -> const Entry*;
  auto contains(std::string_view name) const -> bool { return find(name) != nullptr; }
  // The entry named `name` or, failing that, its other spelling: `r#T` for
  // `T` and `T` for `r#T` name the same parameter.
  auto find_either_spelling(std::string_view name) const -> const Entry*;

  // Adds `name` with `counterpart`, or gives an existing entry `counterpart`.
  void insert_or_assign(std::string_view name, std::optional<Ident> counterpart);
  // Adds `name` with `counterpart` unless it has an entry; true when added.
  auto emplace(std::string_view name, std::optional<Ident> counterpart) -> bool;
  // The counterpart of `name`, added as plain when it has no entry.
  auto operator[](std::string_view name) -> std::optional<Ident>&;

 private:
  struct Index;

  auto add(std::string_view name, std::optional<Ident> counterpart) -> Entry&;
  void build_index();

  std::vector<Entry> entries_;
  // Names to entries, once there are more than a scan serves; null until
  // then.
  std::unique_ptr<Index> index_;
};

}  // namespace vl
