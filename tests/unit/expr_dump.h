// Test helper: an S-expression dump of expression, statement and pattern
// trees. Nodes print as `(Name children...)`; wrappers (Expr, Type, Pat,
// Stmt, paths and their segments) print only their children; identifiers,
// lifetimes, literals and operators print their text; spans print nothing.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "syntax/syntax.h"
#include "syntax/walk.h"

namespace vl::test {

template <class T>
void dump_into(const T& v, std::string& out);

// The blank goes in front of each word, as it does in front of each `(`, so siblings need no
// separator between them.
inline void dump_word(std::string_view word, std::string& out) {
  out += ' ';
  out += word;
}

// Names are compared whole, so `Path` in the list does not hide `ExprPath`.
inline auto is_wrapper(std::string_view name) -> bool {
  static constexpr std::string_view kWrappers[] = {
      "Expr",          "Type",       "Pat",         "Stmt",           "Member", "GenericArgument",
      "PathArguments", "Punctuated", "PathSegment", "TypeParamBound", "Path",   "ConstArg",
      "ReturnType",
  };
  for (std::string_view w : kWrappers) {
    if (w == name) {
      return true;
    }
  }
  return false;
}

// A value that fits no branch prints nothing, and neither does a null box or an empty optional.
// `&x` and `&mut x` therefore dump alike, and a dump alone does not prove that such details were
// parsed.
template <class T>
void dump_into(const T& v, std::string& out) {
  if constexpr (walk_detail::IsBox<T>::value || walk_detail::IsOptional<T>::value) {
    if (v) {
      dump_into(*v, out);
    }
  } else if constexpr (walk_detail::IsVector<T>::value) {
    for (const auto& e : v) {
      dump_into(e, out);
    }
  } else if constexpr (walk_detail::IsVariant<T>::value) {
    vl::visit([&out](const auto& alt) { dump_into(alt, out); }, v);
  } else if constexpr (std::is_same_v<T, Ident>) {
    dump_word(v.text, out);
  } else if constexpr (std::is_same_v<T, Lifetime>) {
    dump_word("'" + v.ident.text, out);
  } else if constexpr (std::is_same_v<T, Lit>) {
    dump_word(v.text, out);
  } else if constexpr (std::is_same_v<T, Index>) {
    dump_word(v.text, out);
  } else if constexpr (std::is_same_v<T, BinOp> || std::is_same_v<T, UnOp> ||
                       std::is_same_v<T, RangeLimits>) {
    dump_word(v.text(), out);
  } else if constexpr (std::is_same_v<T, TokenStream>) {
    // The braces keep an empty stream visible: `m!()` dumps as `(Macro m {})`.
    dump_word("{" + to_text(v) + "}", out);
  } else if constexpr (walk_detail::HasFields<T>) {
    bool wrapper = is_wrapper(T::kName);
    if (!wrapper) {
      out += " (";
      out += T::kName;
    }
    // The comma fold runs left to right, so children appear in the order in which apply_fields
    // passes the fields.
    v.apply_fields([&out](const auto&... f) { (dump_into(f, out), ...); });
    if (!wrapper) {
      out += ')';
    }
  }
}

template <class T>
auto dump(const T& v) -> std::string {
  std::string out;
  dump_into(v, out);
  // Drops the blank that the first word or node put in front. The empty case is kept apart because
  // substr(1) throws on an empty string.
  return out.empty() ? out : out.substr(1);
}

}  // namespace vl::test
