/*
 * Swaps the lifetimes in a type's syntax tree for one given lifetime and, when a parameter map is
 * supplied, borrowing parameters for their counterparts. The two free functions copy the type and
 * run a rewriter over the copy; during the walk, visit receives type paths and uses
 * find_bare_param to choose between replacing a path and descending into it.
 */
#include "lib/rewrite.h"

namespace vl {

namespace {

// An apostrophe followed by an ASCII or non-ASCII identifier.
auto is_lifetime_text(std::string_view text) -> bool {
  auto starts = [](char c) {
    return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           static_cast<unsigned char>(c) >= 0x80;
  };
  if (text.size() < 2 || text[0] != '\'' || !starts(text[1])) {
    return false;
  }
  for (char c : text.substr(2)) {
    if (!starts(c) && !(c >= '0' && c <= '9')) {
      return false;
    }
  }
  return true;
}

}  // namespace

auto find_bare_param(const TypePath& path, const ParamMap& param_map)
    -> const std::optional<Ident>* {
  if (param_map.empty() || path.qself || path.path.leading_colon ||
      path.path.segments.size() != 1) {
    return nullptr;
  }
  const PathSegment& segment = path.path.segments.values.front();
  if (!segment.arguments.is_none()) {
    return nullptr;
  }
  const ParamMap::Entry* entry = param_map.find_either_spelling(segment.ident.text);
  // Null means no such parameter, while a pointer to an empty optional means a plain one, so the
  // two need separate tests.
  return entry == nullptr ? nullptr : &entry->second;
}

auto custom_lt(std::string_view text) -> Lifetime {
  VL_CHECK(is_lifetime_text(text));
  // The identifier is stored without its apostrophe: 'vl gives vl.
  return Lifetime{Span::call_site(), Ident{std::string(text.substr(1)), Span::call_site()}};
}

void replace_with_counterpart(TypePath& path, const Ident& counterpart) {
  // One segment without arguments: its identifier is all there is to keep.
  path.path.segments.values.front().ident = counterpart;
  path.path.segments.puncts.clear();
}

void LifetimeRewriter::visit(TypePath& node) {
  const std::optional<Ident>* entry =
      param_map_ != nullptr ? find_bare_param(node, *param_map_) : nullptr;
  // A plain parameter falls through to the ordinary walk, as do paths with a qualified self or
  // arguments, which may hold lifetimes further in.
  if (entry != nullptr && entry->has_value()) {
    replace_with_counterpart(node, **entry);
    return;
  }
  walk_fields(node);
}

void LifetimeRewriter::rewrite(Type& ty) { walk(ty); }

auto replace_lifetime(const Type& ty, Lifetime lifetime) -> Type {
  Type copy = ty;
  ReplaceLifetime(std::move(lifetime)).rewrite(copy);
  return copy;
}

auto replace_lifetime_and_type(const Type& ty, Lifetime lifetime, const ParamMap& param_map)
    -> Type {
  Type copy = ty;
  ReplaceLifetimeAndTy(std::move(lifetime), param_map).rewrite(copy);
  return copy;
}

}  // namespace vl
