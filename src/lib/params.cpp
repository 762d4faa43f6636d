#include "lib/params.h"

#include <algorithm>
#include <cstring>
#include <numeric>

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

ParamMap::ParamMap(std::initializer_list<Entry> entries) {
  entries_.reserve(entries.size());
  for (const Entry& e : entries) {
    insert_or_assign(e.first, e.second);
  }
}

auto ParamMap::find(std::string_view name) const -> const Entry* {
  if (!by_name_.empty()) {
    return find_sorted(name);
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
  if (!by_name_.empty()) {
    return find_sorted("r#" + std::string(name));
  }
  for (const Entry& e : entries_) {
    const std::string_view n = e.first;
    if (n.size() == name.size() + 2 && n.starts_with("r#") && n.substr(2) == name) {
      return &e;
    }
  }
  return nullptr;
}

auto ParamMap::find_sorted(std::string_view name) const -> const Entry* {
  auto at = std::lower_bound(by_name_.begin(), by_name_.end(), name,
                             [&](uint32_t i, std::string_view n) { return entries_[i].first < n; });
  return at != by_name_.end() && entries_[*at].first == name ? &entries_[*at] : nullptr;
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

auto ParamMap::add(std::string_view name, std::optional<Ident> counterpart) -> Entry& {
  entries_.emplace_back(std::string(name), std::move(counterpart));
  const auto index = static_cast<uint32_t>(entries_.size() - 1);
  auto by_text = [&](uint32_t a, uint32_t b) { return entries_[a].first < entries_[b].first; };
  if (!by_name_.empty()) {
    by_name_.insert(std::upper_bound(by_name_.begin(), by_name_.end(), index, by_text), index);
  } else if (entries_.size() > kScannedParams) {
    by_name_.resize(entries_.size());
    std::iota(by_name_.begin(), by_name_.end(), 0U);
    std::sort(by_name_.begin(), by_name_.end(), by_text);
  }
  return entries_.back();
}

auto counterpart_ident(const Ident& param) -> Ident {
  constexpr std::string_view kSuffix = "VLParamC";
  const std::string_view name = param.unraw();
  char text[64];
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
