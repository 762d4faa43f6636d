/*
 * Turns a SpannedError into the tokens of a `compile_error!` call, and holds the out-of-line
 * helpers of the fault types: message joining, the heap copy with its release, and the throw.
 */
#include "parse/error.h"

namespace vl {

auto render_compile_error(const SpannedError& error) -> TokenStream {
  TokenStream out;
  Span s = error.start;
  out.punct(':', Spacing::Joint, s);
  out.punct(':', Spacing::Alone, s);
  out.ident("core", s);
  out.punct(':', Spacing::Joint, s);
  out.punct(':', Spacing::Alone, s);
  out.ident("compile_error", s);
  out.punct('!', Spacing::Alone, s);
  out.open(Delim::Brace, GroupSpans::at(error.end));
  out.string_value(error.message, error.end);
  out.close(error.end);
  return out;
}

void fault_path() noexcept {}

auto concat(std::initializer_list<std::string_view> parts) -> std::string {
  // Summing the sizes first lets the appends share one reservation.
  size_t size = 0;
  for (std::string_view part : parts) {
    size += part.size();
  }
  std::string out;
  out.reserve(size);
  for (std::string_view part : parts) {
    out.append(part);
  }
  return out;
}

auto new_fault(SpannedError&& error) -> SpannedError* { return new SpannedError(std::move(error)); }

void delete_fault(SpannedError* error) noexcept { delete error; }

void check_failed(const char* what, const char* file, int line) {
  // Only the pointers are stored, so both strings must outlive the throw; VL_CHECK passes
  // literals.
  throw InternalError{what, file, line};
}

}  // namespace vl
