// A tagged union for syntax nodes and parse results. It does what the nodes
// need of std::variant (alternatives by exact type, visit, get_if, equality)
// with a fraction of the template machinery: copy, move, destruction and
// comparison are one function each per variant type, and visit is one
// function table per call site, which keeps the core's compile time down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

namespace vl {

// The alternative for "none of the others" (like std::monostate).
struct Empty {
  friend auto operator==(Empty, Empty) -> bool { return true; }
};

[[noreturn]] void bad_variant_access();

namespace variant_detail {

template <class T, class... Ts>
constexpr std::size_t index_of() {
  constexpr bool matches[] = {std::is_same_v<T, Ts>...};
  for (std::size_t i = 0; i < sizeof...(Ts); ++i) {
    if (matches[i]) {
      return i;
    }
  }
  return sizeof...(Ts);
}

template <std::size_t I, class T, class... Ts>
struct Nth : Nth<I - 1, Ts...> {};
template <class T, class... Ts>
struct Nth<0, T, Ts...> {
  using type = T;
};

constexpr std::size_t max_of(std::initializer_list<std::size_t> values) {
  std::size_t m = 1;
  for (std::size_t v : values) {
    m = v > m ? v : m;
  }
  return m;
}

}  // namespace variant_detail

template <class... Ts>
class OneOf {
  static_assert(sizeof...(Ts) > 0 && sizeof...(Ts) < 255);
  static_assert((std::is_nothrow_move_constructible_v<Ts> && ...),
                "alternatives must move without throwing");

 public:
  template <class T>
  static constexpr std::size_t kIndexOf = variant_detail::index_of<T, Ts...>();
  template <std::size_t I>
  using Alt = typename variant_detail::Nth<I, Ts...>::type;

  OneOf() : index_(0) { new (storage_) Alt<0>(); }

  // From a value of one of the alternatives, by its exact type.
  template <class U, class T = std::remove_cvref_t<U>>
  requires(kIndexOf<T> < sizeof...(Ts)) OneOf(U&& value)  // NOLINT: implicit, as std::variant
      : index_(static_cast<uint8_t>(kIndexOf<T>)) {
    new (storage_) T(std::forward<U>(value));
  }

  // Builds alternative T in place from `args`.
  template <class T, class... Args>
  requires(kIndexOf<T> < sizeof...(Ts)) explicit OneOf(std::in_place_type_t<T>, Args&&... args)
      : index_(static_cast<uint8_t>(kIndexOf<T>)) {
    new (storage_) T(std::forward<Args>(args)...);
  }

  OneOf(const OneOf& other) : index_(other.index_) { other.copy_into(storage_); }
  OneOf(OneOf&& other) noexcept : index_(other.index_) { other.move_into(storage_); }
  ~OneOf() { destroy(); }

  auto operator=(const OneOf& other) -> OneOf& {
    if (this != &other) {
      OneOf copy(other);
      *this = std::move(copy);
    }
    return *this;
  }
  auto operator=(OneOf&& other) noexcept -> OneOf& {
    if (this != &other) {
      destroy();
      index_ = other.index_;
      other.move_into(storage_);
    }
    return *this;
  }
  template <class U, class T = std::remove_cvref_t<U>>
  requires(kIndexOf<T> < sizeof...(Ts)) auto operator=(U&& value) -> OneOf& {
    T fresh(std::forward<U>(value));
    destroy();
    index_ = static_cast<uint8_t>(kIndexOf<T>);
    new (storage_) T(std::move(fresh));
    return *this;
  }

  // Replaces the value with alternative T built in place from `args`.
  template <class T, class... Args>
  requires(kIndexOf<T> < sizeof...(Ts)) auto emplace(Args&&... args) -> T& {
    destroy();
    index_ = static_cast<uint8_t>(kIndexOf<T>);
    return *new (storage_) T(std::forward<Args>(args)...);
  }

  auto index() const -> std::size_t { return index_; }

  template <class T>
  auto holds() const -> bool {
    static_assert(kIndexOf<T> < sizeof...(Ts), "not an alternative");
    return index_ == kIndexOf<T>;
  }
  template <class T>
  auto get_if() -> T* {
    return holds<T>() ? std::launder(reinterpret_cast<T*>(storage_)) : nullptr;
  }
  template <class T>
  auto get_if() const -> const T* {
    return holds<T>() ? std::launder(reinterpret_cast<const T*>(storage_)) : nullptr;
  }
  template <std::size_t I>
  auto get() -> Alt<I>& {
    if (index_ != I) {
      bad_variant_access();
    }
    return *std::launder(reinterpret_cast<Alt<I>*>(storage_));
  }
  template <std::size_t I>
  auto get() const -> const Alt<I>& {
    if (index_ != I) {
      bad_variant_access();
    }
    return *std::launder(reinterpret_cast<const Alt<I>*>(storage_));
  }

  // Calls f with the active alternative; one entry per alternative in a
  // table built once per visitor type.
  template <class F>
  decltype(auto) visit(F&& f) {
    return visit_impl(*this, f, std::index_sequence_for<Ts...>());
  }
  template <class F>
  decltype(auto) visit(F&& f) const {
    return visit_impl(*this, f, std::index_sequence_for<Ts...>());
  }

  friend auto operator==(const OneOf& a, const OneOf& b) -> bool {
    return a.index_ == b.index_ && a.equal_same(b, std::index_sequence_for<Ts...>());
  }

 private:
  template <std::size_t I>
  auto raw() -> Alt<I>& {
    return *std::launder(reinterpret_cast<Alt<I>*>(storage_));
  }
  template <std::size_t I>
  auto raw() const -> const Alt<I>& {
    return *std::launder(reinterpret_cast<const Alt<I>*>(storage_));
  }

  // A node kind (more than two alternatives) is destroyed by one copy of
  // the switch, not one per place that destroys or replaces a node; a
  // parse result keeps its short test inline.
  void destroy() {
    if constexpr (sizeof...(Ts) > 2) {
      destroy_shared();
    } else {
      destroy_impl(std::index_sequence_for<Ts...>());
    }
  }
  [[gnu::noinline]] void destroy_shared() { destroy_impl(std::index_sequence_for<Ts...>()); }
  template <std::size_t... Is>
  void destroy_impl(std::index_sequence<Is...>) {
    (void)((index_ == Is ? (raw<Is>().~Alt<Is>(), true) : false) || ...);
  }
  void copy_into(unsigned char* to) const { copy_impl(to, std::index_sequence_for<Ts...>()); }
  template <std::size_t... Is>
  void copy_impl(unsigned char* to, std::index_sequence<Is...>) const {
    (void)((index_ == Is ? (new (to) Alt<Is>(raw<Is>()), true) : false) || ...);
  }
  // As destroy: one copy of the switch per node kind.
  void move_into(unsigned char* to) {
    if constexpr (sizeof...(Ts) > 2) {
      move_shared(to);
    } else {
      move_impl(to, std::index_sequence_for<Ts...>());
    }
  }
  [[gnu::noinline]] void move_shared(unsigned char* to) {
    move_impl(to, std::index_sequence_for<Ts...>());
  }
  template <std::size_t... Is>
  void move_impl(unsigned char* to, std::index_sequence<Is...>) {
    (void)((index_ == Is ? (new (to) Alt<Is>(std::move(raw<Is>())), true) : false) || ...);
  }
  template <std::size_t... Is>
  auto equal_same(const OneOf& b, std::index_sequence<Is...>) const -> bool {
    bool equal = false;
    (void)((index_ == Is ? (equal = raw<Is>() == b.raw<Is>(), true) : false) || ...);
    return equal;
  }

  template <class Self, class F, std::size_t... Is>
  static decltype(auto) visit_impl(Self& self, F& f, std::index_sequence<Is...>) {
    using R = decltype(f(self.template raw<0>()));
    using Fn = R (*)(Self&, F&);
    static constexpr Fn kTable[] = {
        [](Self& s, F& fn) -> R { return fn(s.template raw<Is>()); }...};
    return kTable[self.index_](self, f);
  }

  alignas(Ts...) unsigned char storage_[variant_detail::max_of({sizeof(Ts)...})];
  uint8_t index_;
};

template <class T, class... Ts>
auto holds_alternative(const OneOf<Ts...>& v) -> bool {
  return v.template holds<T>();
}
template <class T, class... Ts>
auto get_if(OneOf<Ts...>* v) -> T* {
  return v->template get_if<T>();
}
template <class T, class... Ts>
auto get_if(const OneOf<Ts...>* v) -> const T* {
  return v->template get_if<T>();
}
template <class T, class... Ts>
auto get(OneOf<Ts...>& v) -> T& {
  return v.template get<OneOf<Ts...>::template kIndexOf<T>>();
}
template <class T, class... Ts>
auto get(const OneOf<Ts...>& v) -> const T& {
  return v.template get<OneOf<Ts...>::template kIndexOf<T>>();
}
template <class F, class... Ts>
decltype(auto) visit(F&& f, OneOf<Ts...>& v) {
  return v.visit(std::forward<F>(f));
}
template <class F, class... Ts>
decltype(auto) visit(F&& f, const OneOf<Ts...>& v) {
  return v.visit(std::forward<F>(f));
}

}  // namespace vl
