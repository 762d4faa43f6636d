/*
 * Decides which type parameters of an item borrow and remembers their counterparts in an
 * insertion-ordered map. classify_type_param edits a borrowing parameter's bounds in place and
 * returns the counterpart, which the caller stores in a ParamMap under the parameter's name; later
 * lookups, by exact or either spelling, read it back. The map keeps its entries in a vector, and
 * once that outgrows a short scan, a hash index from name to position is built and then kept in
 * step by add, through which new names enter.
 */
#include "lib/params.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "syntax/syntax.h"

namespace vl {
namespace {

// Up to this many type parameters, a scan beats an index.
constexpr size_t kScannedParams = 8;

// `?Sized`, also parenthesised or behind `for<...>`; not `?path::Sized`.
auto is_maybe_sized(const TypeParamBound& bound) -> bool {
  const auto* trait = vl::get_if<TraitBound>(&bound.kind);
  if (trait == nullptr || !trait->modifiers.question_token) {
    return false;
  }
  const Path& path = trait->path;
  return !path.leading_colon && path.segments.size() == 1 &&
         path.segments.values[0].ident.text == "Sized" &&
         path.segments.values[0].arguments.is_none();
}

}  // namespace

// Holds positions, not pointers, because growing entries_ moves its elements. Entries are not
// removed or reordered, so a position stays valid.
struct ParamMap::Index {
  std::unordered_map<std::string, uint32_t> by_name;
};

// Defined here, where Index is complete: unique_ptr needs the full type to destroy it, and the
// header only declares it.
ParamMap::ParamMap() = default;
ParamMap::ParamMap(ParamMap&& other) noexcept = default;
auto ParamMap::operator=(ParamMap&& other) noexcept -> ParamMap& = default;
ParamMap::~ParamMap() = default;

ParamMap::ParamMap(std::initializer_list<Entry> entries) {
  entries_.reserve(entries.size());
  for (const Entry& e : entries) {
    insert_or_assign(e.first, e.second);
  }
}

ParamMap::ParamMap(const ParamMap& other) : entries_(other.entries_) {
  if (other.index_) {
    build_index();
  }
}

auto ParamMap::operator=(const ParamMap& other) -> ParamMap& {
  if (this != &other) {
    entries_ = other.entries_;
    // The old index names the replaced entries, so it goes even when the new contents are few
    // enough to scan.
    index_.reset();
    if (other.index_) {
      build_index();
    }
  }
  return *this;
}

auto ParamMap::find(std::string_view name) const -> const Entry* {
  if (index_) {
    auto at = index_->by_name.find(std::string(name));
    return at == index_->by_name.end() ? nullptr : &entries_[at->second];
  }
  for (const Entry& e : entries_) {
    if (e.first == name) {
      return &e;
    }
  }
  return nullptr;
}

auto ParamMap::find_either_spelling(std::string_view name) const -> const Entry* {
  if (const Entry* exact = find(name)) {
    return exact;
  }
  if (name.size() > 2 && name.starts_with("r#")) {
    return find(name.substr(2));
  }
  // The index only answers whole keys, so the raw spelling has to be built; the scan below
  // compares in place without allocating.
  if (index_) {
    return find("r#" + std::string(name));
  }
  for (const Entry& e : entries_) {
    const std::string_view n = e.first;
    if (n.size() == name.size() + 2 && n.starts_with("r#") && n.substr(2) == name) {
      return &e;
    }
  }
  return nullptr;
}

void ParamMap::insert_or_assign(std::string_view name, std::optional<Ident> counterpart) {
  if (const Entry* e = find(name)) {
    const_cast<Entry*>(e)->second = std::move(counterpart);  // NOLINT: this map's own entry
    return;
  }
  add(name, std::move(counterpart));
}

auto ParamMap::emplace(std::string_view name, std::optional<Ident> counterpart) -> bool {
  if (find(name) != nullptr) {
    return false;
  }
  add(name, std::move(counterpart));
  return true;
}

auto ParamMap::operator[](std::string_view name) -> std::optional<Ident>& {
  if (const Entry* e = find(name)) {
    return const_cast<Entry*>(e)->second;  // NOLINT: this map's own entry
  }
  return add(name, std::nullopt).second;
}

// Expects that name has no entry yet, which the callers establish with find. The returned
// reference lasts until a later add makes the vector reallocate.
auto ParamMap::add(std::string_view name, std::optional<Ident> counterpart) -> Entry& {
  Entry& e = entries_.emplace_back(std::string(name), std::move(counterpart));
  if (index_) {
    index_->by_name.emplace(e.first, static_cast<uint32_t>(entries_.size() - 1));
  } else if (entries_.size() > kScannedParams) {
    // The ninth entry leads here, and the index built covers all nine, the new one included.
    build_index();
  }
  return e;
}

void ParamMap::build_index() {
  index_ = std::make_unique<Index>();
  index_->by_name.reserve(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) {
    index_->by_name.emplace(entries_[i].first, static_cast<uint32_t>(i));
  }
}

auto counterpart_ident(const Ident& param) -> Ident {
  constexpr std::string_view kSuffix = "VLParamC";
  const std::string_view name = param.unraw();
  char text[64];
  // The suffix is 8 bytes, so names of up to 56 bytes are joined on the stack; longer ones are
  // joined as strings.
  if (name.size() + kSuffix.size() > sizeof text) {
    return Ident{std::string(name) + std::string(kSuffix), param.span};
  }
  std::memcpy(text, name.data(), name.size());
  std::memcpy(text + name.size(), kSuffix.data(), kSuffix.size());
  return Ident{std::string_view(text, name.size() + kSuffix.size()), param.span};
}

auto classify_type_param(TypeParam& param, const MayBorrowSet& may_borrow) -> std::optional<Ident> {
  const std::string_view name = param.ident.text;
  bool borrowing =
      has_attr(param.attrs, "may_borrow") ||
      (!may_borrow.empty() && std::binary_search(may_borrow.begin(), may_borrow.end(), name));
  if (!borrowing) {
    return std::nullopt;
  }
  Punctuated<TypeParamBound> taken = std::move(param.bounds);
  param.bounds = Punctuated<TypeParamBound>{};
  // The separators keep their spans in written order; the bounds come back
  // last first.
  std::vector<Span> pluses = std::move(taken.puncts);
  // `T: A + ?Sized + B` comes out as `T: B + A`: B is pushed first, `?Sized` is dropped, and A
  // follows behind the first written plus.
  while (!taken.values.empty()) {
    TypeParamBound bound = std::move(taken.values.back());
    taken.values.pop_back();
    if (is_maybe_sized(bound)) {
      continue;
    }
    if (!param.bounds.empty()) {
      param.bounds.push_punct(param.bounds.puncts.size() < pluses.size()
                                  ? pluses[param.bounds.puncts.size()]
                                  : Span::call_site());
    }
    param.bounds.push(std::move(bound));
  }
  // With `?Sized` as the sole bound nothing is left, and the colon goes with it.
  if (param.bounds.empty()) {
    param.colon_token.reset();
  }
  return counterpart_ident(param.ident);
}

auto has_borrowing_param(const ParamMap& param_map) -> bool {
  for (const auto& [name, counterpart] : param_map) {
    if (counterpart) {
      return true;
    }
  }
  return false;
}

}  // namespace vl
