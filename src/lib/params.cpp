#include "lib/params.h"

#include "syntax/syntax.h"

namespace vl {
namespace {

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

auto counterpart_ident(const Ident& param) -> Ident {
  return Ident{std::string(param.unraw()) + "VLParamC", param.span};
}

auto classify_type_param(TypeParam& param, const MayBorrowSet& may_borrow)
    -> std::pair<std::string, std::optional<Ident>> {
  bool borrowing = has_attr(param.attrs, "may_borrow") || may_borrow.contains(param.ident.text);
  if (!borrowing) {
    return {param.ident.text, std::nullopt};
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
  return {param.ident.text, counterpart_ident(param.ident)};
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
