// Faults as values: spanned errors, parse results and their rendering.
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include "util/variant.h"

#include "tokens/token_stream.h"

namespace vl {

struct SpannedError {
  std::string message;
  Span start;
  Span end;

  static auto at(Span span, std::string message) -> SpannedError {
    return SpannedError{std::move(message), span, span};
  }
  friend auto operator==(const SpannedError&, const SpannedError&) -> bool = default;
};

// A parse result: a value or the first fault found.
template <class T>
class [[nodiscard]] Parsed {
 public:
  Parsed(T&& value) : v_(std::move(value)) {}  // NOLINT
  Parsed(const T& value) : v_(value) {}        // NOLINT
  // A value of a type T is built from, built in place (`return node;` for
  // a Parsed<Type> from a TypeReference).
  template <class K>
  requires(!std::is_same_v<std::decay_t<K>, T> && !std::is_same_v<std::decay_t<K>, SpannedError> &&
           !std::is_same_v<std::decay_t<K>, Parsed> && std::is_constructible_v<T, K&&>)
      Parsed(K&& value)
      : v_(std::in_place_type<T>, std::forward<K>(value)) {}  // NOLINT
  Parsed(SpannedError error) : v_(std::move(error)) {}        // NOLINT
  // A default value, to be filled where it stays.
  explicit Parsed(std::in_place_t) : v_(std::in_place_type<T>) {}

  // Replaces the value with a fault.
  void set_error(SpannedError error) { v_.template emplace<SpannedError>(std::move(error)); }

  auto ok() const -> bool { return v_.index() == 0; }
  auto value() & -> T& { return v_.template get<0>(); }
  auto value() && -> T&& { return std::move(v_.template get<0>()); }
  auto value() const& -> const T& { return v_.template get<0>(); }
  auto error() & -> SpannedError& { return v_.template get<1>(); }
  auto error() && -> SpannedError&& { return std::move(v_.template get<1>()); }
  auto error() const& -> const SpannedError& { return v_.template get<1>(); }

 private:
  OneOf<T, SpannedError> v_;
};

struct Unit {
  friend auto operator==(Unit, Unit) -> bool = default;
};
using Status = Parsed<Unit>;
inline auto ok_status() -> Status { return Status(Unit{}); }

#define VL_CONCAT_INNER_(a, b) a##b
#define VL_CONCAT_(a, b) VL_CONCAT_INNER_(a, b)

// Marks the path it is on as a fault path, which the compiler then lays out
// away from the paths every input takes.
[[gnu::cold, gnu::noinline]] void fault_path() noexcept;

// Evaluates `expr` (a Parsed<T>); on a fault returns it from the enclosing
// function, else assigns the value to `lhs`.
#define VL_TRY(lhs, expr)                                    \
  auto VL_CONCAT_(vl_try_, __LINE__) = (expr);               \
  if (!VL_CONCAT_(vl_try_, __LINE__).ok()) [[unlikely]] {    \
    ::vl::fault_path();                                      \
    return std::move(VL_CONCAT_(vl_try_, __LINE__)).error(); \
  }                                                          \
  lhs = std::move(VL_CONCAT_(vl_try_, __LINE__)).value()

// Evaluates `expr` (a Parsed<T>) for its fault only.
#define VL_TRY_STATUS(expr)                     \
  do {                                          \
    auto vl_try_status_ = (expr);               \
    if (!vl_try_status_.ok()) [[unlikely]] {    \
      ::vl::fault_path();                       \
      return std::move(vl_try_status_).error(); \
    }                                           \
  } while (0)

// Compile-error tokens: `::core::compile_error!{"message"}`, the first seven
// tokens on the start span, the brace group and the literal on the end span.
auto render_compile_error(const SpannedError& error) -> TokenStream;

// Thrown when a precondition or internal invariant fails; the C boundary
// turns it into a compile error, so a fault never aborts the compiler.
struct InternalError {
  const char* what;
  const char* file;
  int line;
};

[[noreturn]] void check_failed(const char* what, const char* file, int line);

#define VL_CHECK(cond)                               \
  do {                                               \
    if (!(cond)) {                                   \
      ::vl::check_failed(#cond, __FILE__, __LINE__); \
    }                                                \
  } while (0)

}  // namespace vl
