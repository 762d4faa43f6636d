// Value-semantic syntax nodes: Box<T> for recursion, Punctuated<T> for
// separated lists, and VL_NODE to declare a node's fields once.
#pragma once

#include <array>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "tokens/span.h"
#include "util/small_vector.h"

namespace vl {

// An owning, deep-copying pointer that is never null once constructed from
// a value. T may be incomplete where Box<T> is declared. The members that
// copy, compare or destroy a T are defined out of line and, for the
// recursive node families, instantiated once (syntax/box.cpp), so a unit
// that copies or destroys a node does not compile the whole node graph.
template <class T>
class Box {
 public:
  Box() = default;
  // A default T, to be filled where it stays.
  explicit Box(std::in_place_t);
  explicit Box(const T& value);
  explicit Box(T&& value);
  Box(const Box& other);
  Box(Box&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
  auto operator=(const Box& other) -> Box&;
  auto operator=(Box&& other) noexcept -> Box&;
  ~Box();

  auto operator*() -> T& { return *p_; }
  auto operator*() const -> const T& { return *p_; }
  auto operator->() -> T* { return p_; }
  auto operator->() const -> const T* { return p_; }
  auto get() const -> const T* { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

  friend auto operator==(const Box& a, const Box& b) -> bool { return equal(a, b); }

 private:
  static auto equal(const Box& a, const Box& b) -> bool;

  T* p_ = nullptr;
};

template <class T>
Box<T>::Box(std::in_place_t) : p_(new T()) {}
template <class T>
Box<T>::Box(const T& value) : p_(new T(value)) {}
template <class T>
Box<T>::Box(T&& value) : p_(new T(std::move(value))) {}
template <class T>
Box<T>::Box(const Box& other) : p_(other.p_ != nullptr ? new T(*other.p_) : nullptr) {}
template <class T>
auto Box<T>::operator=(const Box& other) -> Box& {
  if (this != &other) {
    Box copy(other);
    *this = std::move(copy);
  }
  return *this;
}
template <class T>
auto Box<T>::operator=(Box&& other) noexcept -> Box& {
  if (this != &other) {
    delete p_;
    p_ = other.p_;
    other.p_ = nullptr;
  }
  return *this;
}
template <class T>
Box<T>::~Box() {
  delete p_;
}
template <class T>
auto Box<T>::equal(const Box& a, const Box& b) -> bool {
  if (a.p_ == nullptr || b.p_ == nullptr) {
    return a.p_ == b.p_;
  }
  return *a.p_ == *b.p_;
}

struct Type;
struct Expr;
struct Pat;
extern template class Box<Type>;
extern template class Box<Expr>;
extern template class Box<Pat>;

template <class T>
auto box(T&& value) -> Box<std::decay_t<T>> {
  return Box<std::decay_t<T>>(std::forward<T>(value));
}

// The vector of a list whose first `Inline` elements are held in place
// (std::vector for none).
template <class T, size_t Inline>
struct ListStorage {
  using type = SmallVector<T, Inline>;
};
template <class T>
struct ListStorage<T, 0> {
  using type = std::vector<T>;
};

// A separated list: values and the spans of the separators after them.
// `puncts.size()` is `values.size()` (trailing separator) or one less.
// P is Span for one-character separators, std::array<Span, 2> for `::`.
// Lists that are nearly always short hold their first `Inline` values and
// `InlinePuncts` separators in place.
template <class T, class P = Span, size_t Inline = 0, size_t InlinePuncts = Inline>
struct Punctuated {
  using value_type = T;
  typename ListStorage<T, Inline>::type values;
  typename ListStorage<P, InlinePuncts>::type puncts;

  auto empty() const -> bool { return values.empty(); }
  auto size() const -> size_t { return values.size(); }
  auto trailing() const -> bool { return !values.empty() && puncts.size() == values.size(); }
  void push(T&& value) { values.push_back(std::move(value)); }
  void push(const T& value) { values.push_back(value); }
  void push_punct(P punct) { puncts.push_back(punct); }

  template <class F>
  decltype(auto) apply_fields(F&& f) {
    return f(values);
  }
  template <class F>
  decltype(auto) apply_fields(F&& f) const {
    return f(values);
  }
  static constexpr std::string_view kName = "Punctuated";
  friend auto operator==(const Punctuated&, const Punctuated&) -> bool = default;
};

// A node's name and its fields in source order: the walk's and the dump's
// view of the node (kFieldNames: the field names as written,
// comma-separated; apply_fields(f) calls f with every field).
#define VL_NODE_FIELDS_(Name, ...)                              \
  static constexpr std::string_view kName = #Name;              \
  static constexpr std::string_view kFieldNames = #__VA_ARGS__; \
  template <class F>                                            \
  decltype(auto) apply_fields(F&& f) {                          \
    return f(__VA_ARGS__);                                      \
  }                                                             \
  template <class F>                                            \
  decltype(auto) apply_fields(F&& f) const {                    \
    return f(__VA_ARGS__);                                      \
  }

// Copying, moving, destroying and comparing, declared only.
#define VL_NODE_MEMBERS_DECLARED_(Name)         \
  Name(const Name& other);                      \
  Name(Name&& other) noexcept;                  \
  auto operator=(const Name& other)->Name&;     \
  auto operator=(Name&& other) noexcept->Name&; \
  ~Name();                                      \
  friend auto operator==(const Name& a, const Name& b)->bool;

// Their definitions, member-wise.
#define VL_NODE_MEMBERS_DEFINED_(Name)                          \
  Name::Name(const Name& other) = default;                      \
  Name::Name(Name&& other) noexcept = default;                  \
  auto Name::operator=(const Name& other)->Name& = default;     \
  auto Name::operator=(Name&& other) noexcept->Name& = default; \
  Name::~Name() = default;                                      \
  auto operator==(const Name& a, const Name& b)->bool { return equal_fields(a, b); }

// Member-wise equality of two nodes of one type.
template <class N>
auto equal_fields(const N& a, const N& b) -> bool {
  return a.apply_fields([&b](const auto&... fa) {
    return b.apply_fields([&](const auto&... fb) { return ((fa == fb) && ...); });
  });
}

// Declares a node's name and fields (VL_NODE_FIELDS_) and member-wise
// equality.
#define VL_NODE(Name, ...)           \
  VL_NODE_FIELDS_(Name, __VA_ARGS__) \
  friend auto operator==(const Name&, const Name&)->bool = default;

// VL_NODE for a node copied and destroyed in many units: copying, moving,
// destroying and comparing are declared here and defined once
// (VL_DEFINE_NODE, in syntax/box.cpp).
#define VL_SHARED_NODE(Name, ...)    \
  VL_NODE_FIELDS_(Name, __VA_ARGS__) \
  Name();                            \
  VL_NODE_MEMBERS_DECLARED_(Name)

#define VL_DEFINE_NODE(Name) \
  Name::Name() = default;    \
  VL_NODE_MEMBERS_DEFINED_(Name)

// For the roots of the recursive families (types, expressions, patterns),
// which hold their alternatives in `kind`: as VL_SHARED_NODE, defined once
// (VL_DEFINE_KIND_NODE, in syntax/box.cpp), so a unit that copies or
// destroys one does not compile the whole family.
#define VL_KIND_NODE(Name)    \
  VL_NODE_FIELDS_(Name, kind) \
  VL_NODE_MEMBERS_DECLARED_(Name)

// The constructors of such a node: the first alternative by default, or
// any value `kind` can be built from.
#define VL_KIND_CONSTRUCTORS(Name)                                 \
  Name() = default;                                                \
  template <class K>                                               \
  requires std::is_constructible_v<Kind, K&&> &&                   \
      (!std::is_same_v<std::decay_t<K>, Name>)explicit Name(K&& k) \
      : kind(std::forward<K>(k)) {}

#define VL_DEFINE_KIND_NODE(Name) VL_NODE_MEMBERS_DEFINED_(Name)

// For nodes without fields of their own.
#define VL_LEAF_NODE(Name)                            \
  static constexpr std::string_view kName = #Name;    \
  static constexpr std::string_view kFieldNames = ""; \
  template <class F>                                  \
  decltype(auto) apply_fields(F&& f) const {          \
    return f();                                       \
  }                                                   \
  friend auto operator==(const Name&, const Name&)->bool = default;

}  // namespace vl
