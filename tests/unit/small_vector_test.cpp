#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "util/small_vector.h"

namespace vl {
namespace {

// Counts live instances, so a missed or doubled destruction shows.
struct Live {
  static inline int count = 0;
  std::string text;
  explicit Live(std::string t = {}) : text(std::move(t)) { ++count; }
  Live(const Live& o) : text(o.text) { ++count; }
  Live(Live&& o) noexcept : text(std::move(o.text)) { ++count; }
  auto operator=(const Live&) -> Live& = default;
  auto operator=(Live&&) noexcept -> Live& = default;
  ~Live() { --count; }
  friend auto operator==(const Live&, const Live&) -> bool = default;
};

using Vec = SmallVector<Live, 1>;

auto texts(const Vec& v) -> std::string {
  std::string out;
  for (const Live& e : v) {
    out += e.text + ";";
  }
  return out;
}

auto make(std::initializer_list<const char*> items) -> Vec {
  Vec v;
  for (const char* t : items) {
    v.emplace_back(t);
  }
  return v;
}

// Inline (one element) and on the heap (three): copies, moves and
// assignments keep the elements and destroy every one exactly once.
TEST(SmallVector, CopiesMovesAndAssignsInlineAndHeapElements) {
  for (Vec source : {make({"a-long-text-beyond-any-inline-string"}), make({"a", "b", "c"})}) {
    std::string expected = texts(source);
    const int before = Live::count;
    Vec copy = source;
    EXPECT_EQ(texts(copy), expected);
    EXPECT_TRUE(copy == source);
    Vec moved = std::move(copy);
    EXPECT_EQ(texts(moved), expected);
    EXPECT_TRUE(copy.empty());
    Vec assigned = make({"x", "y"});
    assigned = moved;
    EXPECT_EQ(texts(assigned), expected);
    assigned = make({"z"});
    EXPECT_EQ(texts(assigned), "z;");
    assigned = std::move(moved);
    EXPECT_EQ(texts(assigned), expected);
    EXPECT_EQ(Live::count, before + static_cast<int>(source.size()));
    assigned.clear();
    EXPECT_FALSE(assigned == source);
  }
  EXPECT_EQ(Live::count, 0);
}

TEST(SmallVector, GrowsPastItsInlineElements) {
  {
    Vec v;
    EXPECT_EQ(v.capacity(), 1U);
    v.push_back(Live("0"));
    // An argument that refers to an element survives the growth it causes.
    v.push_back(v[0]);
    v.emplace_back("2");
    v.reserve(10);
    EXPECT_EQ(v.capacity(), 10U);
    EXPECT_EQ(texts(v), "0;0;2;");
    EXPECT_EQ(v.front().text, "0");
    EXPECT_EQ(v.back().text, "2");
    v.pop_back();
    EXPECT_EQ(v.size(), 2U);
    EXPECT_EQ(Live::count, 2);
  }
  EXPECT_EQ(Live::count, 0);
}

}  // namespace
}  // namespace vl
