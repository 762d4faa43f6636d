// Faults as values: spanned errors, parse results and their rendering.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "tokens/token_stream.h"
#include "util/portability.h"

namespace vl {

// The parts one after another, for messages.
auto concat(std::initializer_list<std::string_view> parts) -> std::string;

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

// A parse result: a value or the first fault found. The value is plain
// data and the fault is held on the heap, so that a result is its value
// and a pointer, passed in registers, with nothing for the compiler to
// destroy: every fault leaves its result through take_fault, take_error or
// succeeded.
template <class T>
class [[nodiscard]] Parsed {
  static_assert(std::is_trivially_copyable_v<T>, "a parse result holds plain data");

 public:
  Parsed(const T& value) : value_(value) {}  // NOLINT
  // A value of a type T is built from.
  template <class K>
  requires(!std::is_same_v<std::decay_t<K>, T> && !std::is_same_v<std::decay_t<K>, SpannedError> &&
           !std::is_same_v<std::decay_t<K>, Parsed> && !std::is_same_v<std::decay_t<K>, Fault> &&
           std::is_constructible_v<T, K&&>) Parsed(K&& value)  // NOLINT
      : value_(std::forward<K>(value)) {}
  Parsed(SpannedError error) : error_(new_fault(std::move(error))) {}  // NOLINT
  Parsed(Fault fault) : error_(fault.error) {}                         // NOLINT

  // Replaces the value with a fault.
  void set_error(SpannedError error) { error_ = new_fault(std::move(error)); }

  auto ok() const -> bool { return error_ == nullptr; }
  auto value() -> T& { return value_; }
  auto value() const -> const T& { return value_; }
  auto error() const& -> const SpannedError& { return *error_; }
  // A fault leaves a result through take_error or take_fault.
  auto error() && -> const SpannedError& = delete;
  // The fault's error, taken out; the result is left empty.
  auto take_error() -> SpannedError {
    SpannedError e = std::move(*error_);
    release();
    return e;
  }
  // Whether the result holds a value; a fault is released. For a look
  // ahead whose fault is not wanted.
  auto succeeded() -> bool {
    if (error_ != nullptr) [[unlikely]] {
      release();
      return false;
    }
    return true;
  }
  // The fault, taken out to be passed up; the result is left empty.
  auto take_fault() -> Fault {
    Fault f(error_);
    error_ = nullptr;
    return f;
  }

 private:
  void release() {
    delete_fault(error_);
    error_ = nullptr;
  }

  union {
    T value_;
  };
  SpannedError* error_ = nullptr;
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
  lhs = VL_CONCAT_(vl_try_, __LINE__).value()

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
