#include "lib/rewrite.h"

#include "lib/params.h"
#include "parse/error.h"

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

auto custom_lt(std::string_view text) -> Lifetime {
  VL_CHECK(is_lifetime_text(text));
  return Lifetime{Span::call_site(), Ident{text.substr(1), Span::call_site()}};
}

auto find_bare_param(const Tree& tree, NodeId path, const ParamMap& param_map)
    -> const ParamMap::Entry* {
  // TypePath, then Path (no QSelf before it), one PathSegment holding only
  // its Ident.
  const NodeId p = path + 1;
  const NodeId segment = p + 1;
  if (param_map.empty() || tree.kind(p) != NodeKind::Path || tree.has(p, kFlagLeadingColon) ||
      tree.end(p) != segment + 2 || tree.end(segment) != segment + 2) {
    return nullptr;
  }
  return param_map.find_either_spelling(tree.text(segment + 1));
}

auto ReplaceLifetime::lifetime(const Tree& /*tree*/, NodeId /*n*/, TokenStream& out) const -> bool {
  out.lifetime(replacement_.ident.text.view(), replacement_.apostrophe, replacement_.ident.span);
  return true;
}

auto ReplaceLifetimeAndTy::type_path(const Tree& tree, NodeId n, TokenStream& out) const -> bool {
  const ParamMap::Entry* entry = find_bare_param(tree, n, *param_map_);
  if (entry == nullptr || !entry->borrowing) {
    return false;
  }
  write_counterpart(*entry, out);
  return true;
}

}  // namespace vl
