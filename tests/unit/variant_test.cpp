/*
 * Checks a variant type by counting the live objects it holds. The first test walks values through
 * construction, copy, move and changes of alternative, comparing the count after the steps that
 * matter. The second reads values through visitors and typed access, including access to an
 * alternative that is not active.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parse/error.h"
#include "util/variant.h"

namespace vl {
namespace {

// Counts live instances, so a missed or doubled destruction shows.
struct Counted {
  static inline int live = 0;
  std::string text;
  explicit Counted(std::string t = {}) : text(std::move(t)) { ++live; }
  Counted(const Counted& o) : text(o.text) { ++live; }
  // A moved-from object still counts until its destructor runs, so a move raises the count too.
  Counted(Counted&& o) noexcept : text(std::move(o.text)) { ++live; }
  // Assignment works between two objects that already exist, so the count must not change.
  auto operator=(const Counted&) -> Counted& = default;
  auto operator=(Counted&&) noexcept -> Counted& = default;
  ~Counted() { --live; }
  friend auto operator==(const Counted&, const Counted&) -> bool = default;
};

using V = OneOf<Empty, int, Counted, std::vector<Counted>>;

TEST(OneOf, ConstructsCopiesMovesAndDestroysTheActiveAlternative) {
  {
    V a;  // the first alternative
    EXPECT_EQ(a.index(), 0U);
    V b = Counted("x");
    V c = b;
    EXPECT_EQ(Counted::live, 2);
    EXPECT_TRUE(b == c);
    V d = std::move(c);
    EXPECT_EQ(vl::get<Counted>(d).text, "x");
    a = d;                        // Empty -> Counted
    EXPECT_EQ(Counted::live, 4);  // b, c (moved from), d, a
    a = 7;                        // Counted -> int
    EXPECT_EQ(Counted::live, 3);
    EXPECT_FALSE(a == b);
    // The temporary vector and its elements are gone by the end of this statement and do not show
    // in later counts.
    b = std::vector<Counted>{Counted("p"), Counted("q")};
    c = b;
    EXPECT_TRUE(b == c);
    EXPECT_EQ(Counted::live, 5);  // d, two in b, two in c
    // An alias of d, so the next assignments have one object on both sides.
    V& same = d;
    d = std::move(same);  // self-move keeps the value
    EXPECT_EQ(vl::get<Counted>(d).text, "x");
    d = same;  // self-copy too
    EXPECT_EQ(vl::get<Counted>(d).text, "x");
  }
  // Leaving the scope destroyed the variants; a leftover or negative count means an unbalanced
  // destruction.
  EXPECT_EQ(Counted::live, 0);
}

TEST(OneOf, VisitsGetsAndRefusesAnInactiveAlternative) {
  V v = Counted("abc");
  auto size = [](const auto& alt) -> size_t {
    using T = std::decay_t<decltype(alt)>;
    if constexpr (std::is_same_v<T, Counted>) {
      return alt.text.size();
    } else if constexpr (std::is_same_v<T, std::vector<Counted>>) {
      return alt.size();
    } else {
      return 0;
    }
  };
  EXPECT_EQ(vl::visit(size, v), 3U);
  vl::visit(
      [](auto& alt) {
        if constexpr (std::is_same_v<std::decay_t<decltype(alt)>, Counted>) {
          alt.text += "d";
        }
      },
      v);
  EXPECT_EQ(vl::get_if<Counted>(&v)->text, "abcd");
  EXPECT_EQ(vl::get_if<int>(&v), nullptr);
  EXPECT_TRUE(vl::holds_alternative<Counted>(v));
  EXPECT_THROW((void)vl::get<int>(v), InternalError);
  const V& cv = v;
  // Index 1 is int, reached here through the const access by position.
  EXPECT_THROW((void)cv.get<1>(), InternalError);
}

}  // namespace
}  // namespace vl
