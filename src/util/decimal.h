// Decimal digits of an unsigned number, written without allocating.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vl {

// The most digits write_decimal writes.
inline constexpr size_t kMaxDecimalDigits = 20;

// Writes the decimal digits of `n` to `out`, which has room for
// kMaxDecimalDigits, and returns how many.
inline auto write_decimal(uint64_t n, char* out) -> size_t {
  char reversed[kMaxDecimalDigits];
  size_t count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  for (size_t i = 0; i < count; ++i) {
    out[i] = reversed[count - 1 - i];
  }
  return count;
}

}  // namespace vl
