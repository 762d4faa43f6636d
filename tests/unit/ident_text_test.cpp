#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "tokens/ident.h"

namespace vl {
namespace {

// Every length from empty to well past the inline capacity: the text
// survives building, copying, moving and assigning, in place and on the heap.
TEST(IdentText, KeepsTextsOfEveryLengthThroughCopiesAndMoves) {
  const std::string source = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ";
  for (size_t n = 0; n <= 40; ++n) {
    std::string_view text(source.data(), n);
    SCOPED_TRACE(n);
    IdentText built(text);
    EXPECT_EQ(built.view(), text);
    EXPECT_EQ(built.size(), n);
    IdentText copy = built;
    EXPECT_EQ(copy, built);
    IdentText moved = std::move(copy);
    EXPECT_EQ(moved.view(), text);
    EXPECT_TRUE(copy.empty());
    IdentText assigned("x");
    assigned = moved;
    EXPECT_EQ(assigned.view(), text);
    assigned.assign(source);
    EXPECT_EQ(assigned.view(), source);
    assigned = std::move(moved);
    EXPECT_EQ(assigned.view(), text);
    EXPECT_EQ(std::string(assigned), std::string(text));
  }
}

TEST(IdentText, ComparesAndJoinsLikeAString) {
  IdentText t("r#type");
  EXPECT_EQ(t, "r#type");
  EXPECT_EQ(t, std::string("r#type"));
  EXPECT_EQ(t, std::string_view("r#type"));
  EXPECT_NE(t, "type");
  EXPECT_EQ("'" + t, "'r#type");
  EXPECT_EQ(t + "_", "r#type_");
  Ident id{t, Span::call_site()};
  EXPECT_TRUE(id.is_raw());
  EXPECT_EQ(id.unraw(), "type");
}

}  // namespace
}  // namespace vl
