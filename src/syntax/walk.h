// One generic walk over syntax nodes. A visitor's `visit(Node&)` (or
// `visit(const Node&)`) hook replaces the default descent for that node
// type; the hook may call walk_fields(*this, node) to descend as well.
#pragma once

#include <optional>
#include <type_traits>
#include <vector>
#include "util/small_vector.h"
#include "util/variant.h"

#include "syntax/node.h"

namespace vl {

namespace walk_detail {

template <class T>
struct IsBox : std::false_type {};
template <class T>
struct IsBox<Box<T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T, size_t N>
struct IsVector<SmallVector<T, N>> : std::true_type {};
template <class T>
struct IsVariant : std::false_type {};
template <class... T>
struct IsVariant<OneOf<T...>> : std::true_type {};

template <class T>
concept HasFields = requires {
  T::kName;
};

}  // namespace walk_detail

template <class V, class N>
void walk(V& v, N& node);

// The default descent: into every field, optional, vector element, active
// variant alternative and boxed value. Leaves (spans, text, tokens) end it.
template <class V, class N>
void walk_fields(V& v, N& node) {
  using T = std::remove_const_t<N>;
  if constexpr (walk_detail::IsBox<T>::value) {
    if (node) {
      walk(v, *node);
    }
  } else if constexpr (walk_detail::IsOptional<T>::value) {
    if (node) {
      walk(v, *node);
    }
  } else if constexpr (walk_detail::IsVector<T>::value) {
    for (auto& e : node) {
      walk(v, e);
    }
  } else if constexpr (walk_detail::IsVariant<T>::value) {
    vl::visit([&v](auto& alt) { walk(v, alt); }, node);
  } else if constexpr (walk_detail::HasFields<T>) {
    node.apply_fields([&v](auto&... f) { (walk(v, f), ...); });
  }
}

template <class V, class N>
void walk(V& v, N& node) {
  if constexpr (requires { v.visit(node); }) {
    v.visit(node);
  } else {
    walk_fields(v, node);
  }
}

}  // namespace vl
