// Faults as values: spanned errors, parse results and their rendering.
#pragma once

#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "tokens/token_stream.h"
#include "util/portability.h"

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

// The heap copy of a fault, and its release; out of line, on fault paths
// only.
VL_COLD auto new_fault(SpannedError&& error) -> SpannedError*;
VL_COLD void delete_fault(SpannedError* error) noexcept;

// A fault on its way up a chain of returns: the SpannedError it holds
// moves from one result to the next as a pointer. A Fault is handed at
// once to the result it makes; one that is dropped leaks its error.
struct [[nodiscard]] Fault {
  SpannedError* error;
  Fault(SpannedError e) : error(new_fault(std::move(e))) {}  // NOLINT: a fault from its error
  explicit Fault(SpannedError* e) : error(e) {}
};

// A parse result: a value or the first fault found. A fault is held on the
// heap, so that a result is its value and a pointer: passing one up or
// dropping one that holds a value costs a test of the pointer.
template <class T>
class [[nodiscard]] Parsed {
 public:
  Parsed(T&& value) { new (&value_) T(std::move(value)); }  // NOLINT
  Parsed(const T& value) { new (&value_) T(value); }        // NOLINT
  // A value of a type T is built from, built in place.
  template <class K>
  requires(!std::is_same_v<std::decay_t<K>, T> && !std::is_same_v<std::decay_t<K>, SpannedError> &&
           !std::is_same_v<std::decay_t<K>, Parsed> && !std::is_same_v<std::decay_t<K>, Fault> &&
           std::is_constructible_v<T, K&&>) Parsed(K&& value) {  // NOLINT
    new (&value_) T(std::forward<K>(value));
  }
  Parsed(SpannedError error) : error_(new_fault(std::move(error))) {}  // NOLINT
  Parsed(Fault fault) : error_(fault.error) {}                         // NOLINT
  // A default value, to be filled where it stays.
  explicit Parsed(std::in_place_t) { new (&value_) T(); }
  Parsed(Parsed&& other) noexcept(std::is_nothrow_move_constructible_v<T>)
      : error_(other.error_), has_value_(other.has_value_) {
    if (error_ != nullptr) {
      other.error_ = nullptr;
      other.has_value_ = false;
    } else if (kPlain || has_value_) {
      new (&value_) T(std::move(other.value_));
    }
  }
  Parsed(const Parsed&) = delete;
  auto operator=(const Parsed&) -> Parsed& = delete;
  auto operator=(Parsed&& other) noexcept(std::is_nothrow_move_constructible_v<T>) -> Parsed& {
    if (this != &other) {
      this->~Parsed();
      new (this) Parsed(std::move(other));
    }
    return *this;
  }
  ~Parsed() {
    if (error_ != nullptr) [[unlikely]] {
      delete_fault(error_);
    } else if constexpr (!kPlain) {
      if (has_value_) {
        value_.~T();
      }
    }
  }

  // Replaces the value with a fault.
  void set_error(SpannedError error) {
    this->~Parsed();
    has_value_ = false;
    error_ = new_fault(std::move(error));
  }

  auto ok() const -> bool { return error_ == nullptr; }
  auto value() & -> T& { return value_; }
  auto value() && -> T&& { return std::move(value_); }
  auto value() const& -> const T& { return value_; }
  auto error() & -> SpannedError& { return *error_; }
  auto error() && -> SpannedError&& { return std::move(*error_); }
  auto error() const& -> const SpannedError& { return *error_; }
  // The fault, taken out to be passed up; the result is left empty.
  auto take_fault() -> Fault {
    Fault f(error_);
    error_ = nullptr;
    has_value_ = false;
    return f;
  }

 private:
  // A plain value needs no note of whether it was built: destroying or
  // copying it when it was not costs nothing and does nothing wrong.
  static constexpr bool kPlain = std::is_trivially_copyable_v<T>;
  struct NoFlag {
    NoFlag() = default;
    NoFlag(bool /*unused*/) {}  // NOLINT
    auto operator=(bool /*unused*/) -> NoFlag& { return *this; }
    operator bool() const { return true; }  // NOLINT
  };

  union {
    T value_;
  };
  SpannedError* error_ = nullptr;
  [[no_unique_address]] std::conditional_t<kPlain, NoFlag, bool> has_value_ = error_ == nullptr;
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
VL_COLD VL_NOINLINE void fault_path() noexcept;

// Evaluates `expr` (a Parsed<T>); on a fault returns it from the enclosing
// function, else assigns the value to `lhs`.
#define VL_TRY(lhs, expr)                                 \
  auto VL_CONCAT_(vl_try_, __LINE__) = (expr);            \
  if (!VL_CONCAT_(vl_try_, __LINE__).ok()) [[unlikely]] { \
    ::vl::fault_path();                                   \
    return VL_CONCAT_(vl_try_, __LINE__).take_fault();    \
  }                                                       \
  lhs = std::move(VL_CONCAT_(vl_try_, __LINE__)).value()

// Evaluates `expr` (a Parsed<T>) for its fault only.
#define VL_TRY_STATUS(expr)                  \
  do {                                       \
    auto vl_try_status_ = (expr);            \
    if (!vl_try_status_.ok()) [[unlikely]] { \
      ::vl::fault_path();                    \
      return vl_try_status_.take_fault();    \
    }                                        \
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
