/*
 * Puts text into NFC: UTF-8 is decoded to code points, each is replaced by its decomposition, runs
 * of combining marks are sorted by class, and one pass then composes pairs again before encoding.
 * Pure ASCII text skips all of this. The lookups are binary searches, so the included tables must
 * stay sorted by their keys. Hangul syllables are computed by arithmetic and need no table
 * entries.
 */
#include "lex/nfc.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

// Internals live in their own namespace so that a unity build of the core
// sees no clash with other files' helpers.
namespace vl::nfc {
namespace {

// The expansion is the `len` code points starting at `kDecomposed[offset]`. It must be the full
// expansion, since `decompose` looks up once and does not recurse.
struct Decomposition {
  uint32_t cp;
  uint16_t offset;
  uint8_t len;
};

// Both ends are inclusive. A code point in no range has class 0, which makes it a starter.
struct ClassRange {
  uint32_t lo;
  uint32_t hi;
  uint8_t ccc;
};

struct Composition {
  uint32_t first;
  uint32_t second;
  uint32_t composite;
};

#include "lex/nfc_tables.inc"

// `kTBase` lies one below the first trailing consonant, so trailing index 0 means that the
// syllable has none.
constexpr uint32_t kSBase = 0xAC00;
constexpr uint32_t kLBase = 0x1100;
constexpr uint32_t kVBase = 0x1161;
constexpr uint32_t kTBase = 0x11A7;
constexpr uint32_t kLCount = 19;
constexpr uint32_t kVCount = 21;
constexpr uint32_t kTCount = 28;
constexpr uint32_t kNCount = kVCount * kTCount;
constexpr uint32_t kSCount = kLCount * kNCount;

auto combining_class(uint32_t c) -> uint8_t {
  if (c < 0x300) {
    return 0;
  }
  // Finds the first range that starts after `c`; the range before it is the only one that can
  // contain `c`.
  auto it = std::upper_bound(std::begin(kCombiningClasses), std::end(kCombiningClasses), c,
                             [](uint32_t v, const ClassRange& r) { return v < r.lo; });
  if (it == std::begin(kCombiningClasses)) {
    return 0;
  }
  --it;
  return c <= it->hi ? it->ccc : 0;
}

// Appends to `out` and never clears it. For U+AC01, `s` is 1, giving 0x1100, 0x1161 and 0x11A8;
// U+AC00 has `s % kTCount` 0 and gives just the first two.
void decompose(uint32_t c, std::vector<uint32_t>& out) {
  if (c >= kSBase && c < kSBase + kSCount) {
    uint32_t s = c - kSBase;
    out.push_back(kLBase + s / kNCount);
    out.push_back(kVBase + (s % kNCount) / kTCount);
    if (s % kTCount != 0) {
      out.push_back(kTBase + s % kTCount);
    }
    return;
  }
  auto it = std::lower_bound(std::begin(kDecompositions), std::end(kDecompositions), c,
                             [](const Decomposition& d, uint32_t v) { return d.cp < v; });
  if (it != std::end(kDecompositions) && it->cp == c) {
    out.insert(out.end(), kDecomposed + it->offset, kDecomposed + it->offset + it->len);
  } else {
    out.push_back(c);
  }
}

// The primary composite of the pair, or 0.
auto compose_pair(uint32_t a, uint32_t b) -> uint32_t {
  if (a >= kLBase && a < kLBase + kLCount && b >= kVBase && b < kVBase + kVCount) {
    return kSBase + ((a - kLBase) * kVCount + (b - kVBase)) * kTCount;
  }
  // A trailing consonant joins only a syllable that has none yet: 0xAC00 and 0x11A8 give 0xAC01.
  // `kTBase` itself is excluded because it stands for no consonant.
  if (a >= kSBase && a < kSBase + kSCount && (a - kSBase) % kTCount == 0 && b > kTBase &&
      b < kTBase + kTCount) {
    return a + (b - kTBase);
  }
  auto it =
      std::lower_bound(std::begin(kCompositions), std::end(kCompositions), std::pair{a, b},
                       [](const Composition& c, std::pair<uint32_t, uint32_t> v) {
                         return c.first < v.first || (c.first == v.first && c.second < v.second);
                       });
  if (it != std::end(kCompositions) && it->first == a && it->second == b) {
    return it->composite;
  }
  return 0;
}

// The lead byte alone decides the sequence length, so the input has to be well-formed. The bytes
// C3 A9 give `n` 2, then 0xC3 & 0x1F = 3, then (3 << 6) | 0x29 = 0xE9.
auto decode_all(std::string_view s) -> std::vector<uint32_t> {
  std::vector<uint32_t> out;
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    uint32_t c = n == 1 ? b : b & (0x7F >> n);
    for (size_t k = 1; k < n && i + k < s.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    out.push_back(c);
    i += n;
  }
  return out;
}

void encode(uint32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace
}  // namespace vl::nfc

namespace vl {

auto nfc_normalize(std::string_view text) -> std::string {
  using namespace nfc;
  if (std::all_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    return std::string(text);
  }
  std::vector<uint32_t> chars;
  for (uint32_t c : decode_all(text)) {
    decompose(c, chars);
  }
  // Canonical order: stable sort of each run of non-starters by class.
  for (size_t i = 0; i < chars.size();) {
    if (combining_class(chars[i]) == 0) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < chars.size() && combining_class(chars[j]) != 0) {
      ++j;
    }
    // The sort has to be stable: marks of equal class must keep their order, because a different
    // order is a different text.
    std::stable_sort(chars.begin() + static_cast<std::ptrdiff_t>(i),
                     chars.begin() + static_cast<std::ptrdiff_t>(j), [](uint32_t a, uint32_t b) {
                       return combining_class(a) < combining_class(b);
                     });
    i = j;
  }
  // Canonical composition.
  std::vector<uint32_t> out;
  out.reserve(chars.size());
  // SIZE_MAX means no starter has been seen; marks at the very start of the text are then copied
  // as they are.
  size_t starter = SIZE_MAX;
  uint8_t last_class = 0;
  for (uint32_t c : chars) {
    uint8_t cc = combining_class(c);
    if (starter != SIZE_MAX) {
      bool adjacent = starter + 1 == out.size();
      // A mark can reach the starter if nothing kept stands between them or if the last kept mark
      // has a lower class; an equal or higher class blocks it. For 0061 0323 0302, the first mark
      // composes to 1EA1, so the second is adjacent again and gives 1EAD.
      if (adjacent || (last_class != 0 && last_class < cc)) {
        if (uint32_t composite = compose_pair(out[starter], c)) {
          // The composite takes the starter's place and `c` is dropped. `last_class` stays, as it
          // describes the last character kept in `out`.
          out[starter] = composite;
          continue;
        }
      }
    }
    if (cc == 0) {
      starter = out.size();
    }
    last_class = cc;
    out.push_back(c);
  }
  std::string result;
  result.reserve(text.size());
  for (uint32_t c : out) {
    encode(c, result);
  }
  return result;
}

}  // namespace vl
