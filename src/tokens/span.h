// Span handles: opaque source locations that only the bridge resolves.
#pragma once

#include <cstdint>

namespace vl {

// A span is an id into the caller's span table, plus one flag bit.
// Id 0 is the call site of the derive. The flag asks for call-site name
// resolution located at the span's source position (binding names).
struct Span {
  uint32_t handle = 0;

  static constexpr auto call_site() -> Span { return Span{0}; }
  // The span with id `id` in the caller's table.
  static constexpr auto from_id(uint32_t id) -> Span { return Span{id << 1}; }

  constexpr auto id() const -> uint32_t { return handle >> 1; }
  constexpr auto is_call_site() const -> bool { return handle == 0; }
  constexpr auto resolves_at_call_site() const -> bool { return (handle & 1U) != 0; }
  // This location, resolved as if written at the call site.
  constexpr auto located_call_site() const -> Span {
    return id() == 0 ? call_site() : Span{handle | 1U};
  }

  friend constexpr auto operator==(Span, Span) -> bool = default;
};

}  // namespace vl
