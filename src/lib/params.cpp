#include "lib/params.h"

#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "tree/print.h"
#include "tree/views.h"
#include "util/shell_sort.h"

namespace vl {

// Up to this many type parameters, a scan beats an index.
constexpr size_t kScannedParams = 8;

void ParamMap::add(std::string_view name, bool borrowing, Span span) {
  entries_.push_back(Entry{name, borrowing, span});
}

// Ordered by name, and of two entries of one name the later first, so
// that a search finds it.
void ParamMap::build_index() const {
  index_.clear();
  index_.reserve(entries_.size());
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    index_.push_back(i);
  }
  const Entry* e = entries_.data();
  shell_sort(index_.data(), index_.size(), [e](uint32_t a, uint32_t b) {
    return e[a].name != e[b].name ? e[a].name < e[b].name : a > b;
  });
}

auto ParamMap::find(std::string_view name) const -> const Entry* {
  if (entries_.size() <= kScannedParams) {
    for (size_t i = entries_.size(); i > 0; --i) {
      if (entries_[i - 1].name == name) {
        return &entries_[i - 1];
      }
    }
    return nullptr;
  }
  if (index_.size() != entries_.size()) {
    build_index();
  }
  // The first index entry whose name is not less than `name`.
  const Entry* e = entries_.data();
  size_t lo = 0;
  size_t hi = index_.size();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (e[index_[mid]].name < name) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo < index_.size() && e[index_[lo]].name == name ? &e[index_[lo]] : nullptr;
}

auto ParamMap::find_either_spelling(std::string_view name) const -> const Entry* {
  if (const Entry* exact = find(name)) {
    return exact;
  }
  if (name.size() > 2 && name.starts_with("r#")) {
    return find(name.substr(2));
  }
  char raw[64];
  if (name.size() + 2 <= sizeof raw) {
    raw[0] = 'r';
    raw[1] = '#';
    std::memcpy(raw + 2, name.data(), name.size());
    return find(std::string_view(raw, name.size() + 2));
  }
  return find(concat({"r#", name}));
}

auto ParamMap::has_borrowing() const -> bool {
  // Only the last entry of a name counts.
  for (const Entry& e : entries_) {
    if (e.borrowing && find(e.name) == &e) {
      return true;
    }
  }
  return false;
}

auto counterpart_text(std::string_view name, char* buffer, size_t size, uint32_t suffixes)
    -> std::string_view {
  constexpr std::string_view kSuffix = "VLParamC";
  if (name.size() > 2 && name.starts_with("r#")) {
    name.remove_prefix(2);
  }
  if (name.size() + suffixes * kSuffix.size() > size) {
    return {};
  }
  std::memcpy(buffer, name.data(), name.size());
  for (uint32_t i = 0; i < suffixes; ++i) {
    std::memcpy(buffer + name.size() + i * kSuffix.size(), kSuffix.data(), kSuffix.size());
  }
  return std::string_view(buffer, name.size() + suffixes * kSuffix.size());
}

void write_counterpart(const ParamMap::Entry& entry, TokenStream& out) {
  char buffer[64];
  std::string_view text = counterpart_text(entry.name, buffer, sizeof buffer, entry.suffixes);
  if (!text.empty()) {
    out.ident(text, entry.span);
    return;
  }
  std::string long_name(entry.name.starts_with("r#") ? entry.name.substr(2) : entry.name);
  for (uint32_t i = 0; i < entry.suffixes; ++i) {
    long_name += "VLParamC";
  }
  out.ident(long_name, entry.span);
}

void name_counterparts(const Tree& tree, NodeId generics, ParamMap& param_map) {
  // Only a declared name that ends in `VLParamC` can be a counterpart's, or
  // make two counterparts' names meet.
  bool suffixed = false;
  for (NodeId p : tree.children(generics)) {
    const NodeKind k = tree.kind(p);
    if (k == NodeKind::TypeParam || k == NodeKind::ConstParam) {
      const std::string_view name = k == NodeKind::TypeParam ? TypeParamRef{{&tree, p}}.name()
                                                             : ConstParamRef{{&tree, p}}.name();
      suffixed = suffixed || name.ends_with("VLParamC");
    }
  }
  if (!suffixed) {
    return;
  }
  // The names taken: every type and const parameter's, then each
  // counterpart's as it is named.
  std::set<std::string, std::less<>> taken;
  for (NodeId p : tree.children(generics)) {
    if (tree.kind(p) == NodeKind::TypeParam) {
      taken.emplace(unraw(TypeParamRef{{&tree, p}}.name()));
    } else if (tree.kind(p) == NodeKind::ConstParam) {
      taken.emplace(unraw(ConstParamRef{{&tree, p}}.name()));
    }
  }
  for (size_t i = 0; i < param_map.size(); ++i) {
    ParamMap::Entry& e = param_map.entry(i);
    if (!e.borrowing || param_map.find(e.name) != &e) {
      continue;
    }
    std::string name(unraw(e.name));
    name += "VLParamC";
    while (taken.count(name) != 0) {
      name += "VLParamC";
      ++e.suffixes;
    }
    taken.insert(std::move(name));
  }
}

namespace {

// `?Sized`, also parenthesised or behind `for<...>`; not `?path::Sized`.
auto is_maybe_sized(const Tree& tree, NodeId bound) -> bool {
  if (tree.kind(bound) != NodeKind::TraitBound) {
    return false;
  }
  TraitBoundRef b{{&tree, bound}};
  return b.is_maybe() && b.path().is_ident("Sized");
}

// The derive's own helper attribute is not in scope in the impl, so a
// `#[vorlin(...)]` on a type parameter is not copied there.
auto is_helper_attr(const Tree& tree, NodeId attr) -> bool {
  PathRef p = AttributeRef{{&tree, attr}}.path();
  if (p.leading_colon() || p.segment_count() != 1) {
    return false;
  }
  PathSegmentRef s = p.first_segment();
  std::string_view name = s.name();
  if (name.size() > 2 && name.starts_with("r#")) {
    name.remove_prefix(2);
  }
  return name == "vorlin" && !s.has_arguments();
}

}  // namespace

auto is_borrowing_param(const Tree& tree, NodeId param, const MayBorrowSet& may_borrow) -> bool {
  TypeParamRef p{{&tree, param}};
  return has_attr(tree, p.attrs(), "may_borrow") || may_borrow.contains(p.name());
}

void write_const_param(const Tree& tree, NodeId param, TokenStream& out) {
  ConstParamRef p{{&tree, param}};
  for (NodeId attr : p.attrs()) {
    if (!is_helper_attr(tree, attr)) {
      print(tree, attr, out);
    }
  }
  out.ident("const", p.const_span());
  print_range(tree, p.ident(), tree.end(param), out);
}

void write_type_param(const Tree& tree, NodeId param, bool borrowing, TokenStream& out,
                      const Substitution* bounds_subst) {
  TypeParamRef p{{&tree, param}};
  for (NodeId attr : p.attrs()) {
    if (!is_helper_attr(tree, attr)) {
      print(tree, attr, out);
    }
  }
  print(tree, p.ident(), out);
  // The `:` after the name and the `+` after a bound, where one is written
  // (past the closing delimiters of invisible groups), else the call site.
  const uint32_t param_end = tree.node(param).token_end;
  auto punct_after = [&](NodeId n, char ch) {
    uint32_t t = tree.node(n).token_end;
    while (t < param_end && tree.token(t).kind == TokenKind::Close &&
           tree.token(t).delim == Delim::None) {
      ++t;
    }
    const bool found = t < param_end && tree.token(t).kind == TokenKind::Punct &&
                       tree.token(t).ch == static_cast<unsigned char>(ch);
    return found ? tree.token(t).span : Span::call_site();
  };
  auto plus_after = [&](NodeId b) { return punct_after(b, '+'); };
  const Span colon = p.has_colon() ? punct_after(p.ident(), ':') : Span::call_site();
  const NodeId first = p.bounds_begin();
  const NodeId last = p.bounds_end();
  if (!borrowing) {
    if (first == last) {
      return;
    }
    out.punct(':', Spacing::Alone, colon);
    for (NodeId b = first, prev = kNoNode; b < last; prev = b, b = tree.end(b)) {
      if (prev != kNoNode) {
        out.punct('+', Spacing::Alone, plus_after(prev));
      }
      print(tree, b, out, bounds_subst);
    }
    return;
  }
  SmallVector<NodeId, 8> bounds;
  bool kept = false;
  for (NodeId b = first; b < last; b = tree.end(b)) {
    bounds.push_back(b);
    kept = kept || !is_maybe_sized(tree, b);
  }
  if (!kept) {
    return;
  }
  out.punct(':', Spacing::Alone, colon);
  // The k-th `+` written takes the span of the k-th `+` of the source.
  size_t written = 0;
  for (size_t i = bounds.size(); i > 0; --i) {
    NodeId b = bounds[i - 1];
    if (is_maybe_sized(tree, b)) {
      continue;
    }
    if (written > 0) {
      out.punct('+', Spacing::Alone, plus_after(bounds[written - 1]));
    }
    print(tree, b, out, bounds_subst);
    ++written;
  }
}

}  // namespace vl
