// Value-semantic syntax nodes: Box<T> for recursion, Punctuated<T> for
// separated lists, and VL_NODE to declare a node's fields once.
#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "tokens/span.h"

namespace vl {

// An owning, deep-copying pointer that is never null once constructed from
// a value. T may be incomplete where Box<T> is declared.
template <class T>
class Box {
 public:
  Box() = default;
  explicit Box(const T& value) : p_(std::make_unique<T>(value)) {}
  explicit Box(T&& value) : p_(std::make_unique<T>(std::move(value))) {}
  Box(const Box& other) : p_(other.p_ ? std::make_unique<T>(*other.p_) : nullptr) {}
  Box(Box&&) noexcept = default;
  auto operator=(const Box& other) -> Box& {
    if (this != &other) {
      p_ = other.p_ ? std::make_unique<T>(*other.p_) : nullptr;
    }
    return *this;
  }
  auto operator=(Box&&) noexcept -> Box& = default;
  ~Box() = default;

  auto operator*() -> T& { return *p_; }
  auto operator*() const -> const T& { return *p_; }
  auto operator->() -> T* { return p_.get(); }
  auto operator->() const -> const T* { return p_.get(); }
  auto get() const -> const T* { return p_.get(); }
  explicit operator bool() const { return p_ != nullptr; }

  friend auto operator==(const Box& a, const Box& b) -> bool {
    if (!a.p_ || !b.p_) {
      return a.p_ == b.p_;
    }
    return *a.p_ == *b.p_;
  }

 private:
  std::unique_ptr<T> p_;
};

template <class T>
auto box(T&& value) -> Box<std::decay_t<T>> {
  return Box<std::decay_t<T>>(std::forward<T>(value));
}

// A separated list: values and the spans of the separators after them.
// `puncts.size()` is `values.size()` (trailing separator) or one less.
// P is Span for one-character separators, std::array<Span, 2> for `::`.
template <class T, class P = Span>
struct Punctuated {
  std::vector<T> values;
  std::vector<P> puncts;

  auto empty() const -> bool { return values.empty(); }
  auto size() const -> size_t { return values.size(); }
  auto trailing() const -> bool { return !values.empty() && puncts.size() == values.size(); }
  void push(T value) { values.push_back(std::move(value)); }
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

// Declares a node's name and its fields in source order; gives the walk
// and the dump their view of the node (kFieldNames: the field names as
// written, comma-separated; apply_fields(f) calls f with every field), and
// member-wise equality.
#define VL_NODE(Name, ...)                                      \
  static constexpr std::string_view kName = #Name;              \
  static constexpr std::string_view kFieldNames = #__VA_ARGS__; \
  template <class F>                                            \
  decltype(auto) apply_fields(F&& f) {                          \
    return f(__VA_ARGS__);                                      \
  }                                                             \
  template <class F>                                            \
  decltype(auto) apply_fields(F&& f) const {                    \
    return f(__VA_ARGS__);                                      \
  }                                                             \
  friend auto operator==(const Name&, const Name&)->bool = default;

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
