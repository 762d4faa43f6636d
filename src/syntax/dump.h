// An S-expression dump of syntax nodes for tests, built from each node's
// declared field list: `(TypeReference (Lifetime a) mut (TypePath (Path u8)))`.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "syntax/syntax.h"
#include "syntax/walk.h"

namespace vl {

struct DumpOptions {
  // When set, identifiers, lifetimes and present tokens carry `@` and the
  // formatted span.
  std::function<std::string(Span)> span;
};

// A node is `(Name fields...)`; a node whose only field is a variant shows
// the active alternative; an identifier shows its text, a path segment
// without arguments its identifier; a present optional token shows its
// field name without `_token`; spans, absent and empty parts are left out;
// token trees show as quoted text; a trailing separator shows `trailing`.
class Dumper {
 public:
  explicit Dumper(DumpOptions opts) : opts_(std::move(opts)) {}
  auto str() && -> std::string { return std::move(out_); }

  template <class T>
  void value(const T& v, std::string_view field = {});

 private:
  void atom(std::string_view text);
  void atom_at(std::string_view text, Span span);
  void open(std::string_view name);
  void close() { out_ += ')'; }
  static auto label(std::string_view field) -> std::string_view;
  static auto field_name(std::string_view names, size_t index) -> std::string_view;

  template <class T>
  void node(const T& n);
  void token_label(std::string_view field, Span first) { atom_at(label(field), first); }

  DumpOptions opts_;
  std::string out_;
};

namespace dump_detail {
using walk_detail::IsBox;
using walk_detail::IsOptional;
using walk_detail::IsVariant;
using walk_detail::IsVector;

template <class T>
struct IsPunctuated : std::false_type {};
template <class T, class P, size_t N, size_t M>
struct IsPunctuated<Punctuated<T, P, N, M>> : std::true_type {};
template <class T>
struct IsSpanArray : std::false_type {};
template <size_t N>
struct IsSpanArray<std::array<Span, N>> : std::true_type {};

template <class T>
constexpr bool kIsTokenSpan =
    std::is_same_v<T, Span> || std::is_same_v<T, GroupSpans> || IsSpanArray<T>::value;

// A node whose only field is a variant.
struct WrapperProbe {
  template <class... F>
  auto operator()(const F&...) const
      -> std::bool_constant<sizeof...(F) == 1 && (IsVariant<F>::value && ...)>;
};
template <class T>
constexpr bool kIsWrapper = decltype(std::declval<const T&>().apply_fields(WrapperProbe{}))::value;

template <class T>
auto first_span(const T& s) -> Span {
  if constexpr (std::is_same_v<T, Span>) {
    return s;
  } else if constexpr (std::is_same_v<T, GroupSpans>) {
    return s.open;
  } else {
    return s[0];
  }
}
}  // namespace dump_detail

template <class T>
void Dumper::value(const T& v, std::string_view field) {
  using namespace dump_detail;
  if constexpr (std::is_same_v<T, Ident>) {
    atom_at(v.text, v.span);
  } else if constexpr (std::is_same_v<T, Lifetime>) {
    open("Lifetime");
    atom_at(v.ident.text, v.apostrophe);
    close();
  } else if constexpr (kIsTokenSpan<T>) {
    // Spans of required tokens are implied by the node.
  } else if constexpr (std::is_same_v<T, std::string>) {
    atom(v);
  } else if constexpr (std::is_same_v<T, TokenStream>) {
    if (!v.empty()) {
      atom("\"" + to_text(v) + "\"");
    }
  } else if constexpr (std::is_same_v<T, size_t>) {
    atom(std::string(field) + "=" + std::to_string(v));
  } else if constexpr (std::is_enum_v<T> || std::is_same_v<T, Empty>) {
  } else if constexpr (IsBox<T>::value) {
    if (v) {
      value(*v, field);
    }
  } else if constexpr (IsOptional<T>::value) {
    if (v) {
      if constexpr (kIsTokenSpan<typename T::value_type>) {
        token_label(field, first_span(*v));
      } else {
        value(*v, field);
      }
    }
  } else if constexpr (IsVector<T>::value) {
    for (const auto& e : v) {
      value(e, field);
    }
  } else if constexpr (IsVariant<T>::value) {
    vl::visit([&](const auto& alt) { value(alt, field); }, v);
  } else if constexpr (IsPunctuated<T>::value) {
    for (const auto& e : v.values) {
      value(e, field);
    }
    if (v.trailing()) {
      atom("trailing");
    }
  } else if constexpr (std::is_same_v<T, PathSegment>) {
    if (v.arguments.is_none()) {
      value(v.ident);
    } else {
      node(v);
    }
  } else if constexpr (std::is_same_v<T, AttrArgs>) {
    if (v.kind == AttrArgs::Kind::Delimited) {
      open("Delimited");
      atom(v.delim == Delim::Paren ? "paren" : v.delim == Delim::Bracket ? "bracket" : "brace");
      value(v.tokens);
      close();
    } else if (v.kind == AttrArgs::Kind::NameValue) {
      open("NameValue");
      value(v.tokens);
      close();
    }
  } else {
    node(v);
  }
}

template <class T>
void Dumper::node(const T& n) {
  if constexpr (dump_detail::kIsWrapper<T>) {
    n.apply_fields([this](const auto& only) { value(only); });
  } else {
    open(T::kName);
    size_t index = 0;
    n.apply_fields(
        [&](const auto&... f) { ((value(f, field_name(T::kFieldNames, index++))), ...); });
    close();
  }
}

template <class N>
auto dump(const N& node, DumpOptions opts = {}) -> std::string {
  Dumper d(std::move(opts));
  d.value(node);
  return std::move(d).str();
}

}  // namespace vl
