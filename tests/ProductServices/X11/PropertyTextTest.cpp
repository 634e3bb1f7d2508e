/*
 * Fixes how the raw bytes of a window property become text: cut at the first NUL, turned into
 * valid UTF-8, or split into NUL-separated items.
 */
#include "ProductServices/X11/PropertyText.h"

#include <gtest/gtest.h>

#include <string_view>

namespace quorvel {
namespace {

std::span<const std::uint8_t> bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(PropertyText, TextsEndAtTheFirstNulAndBecomeValidUtf8) {
  using namespace std::string_view_literals;
  EXPECT_EQ(PropertyText::utf8(bytes("Caf\xC3\xA9\0hidden"sv)), "Caf\xC3\xA9");
  // FF begins no character and E2 82 is a three-byte one cut short; each becomes one U+FFFD. The
  // literal is split because the b would count as another hex digit.
  EXPECT_EQ(PropertyText::utf8(bytes("a\xFF"
                                     "b\xE2\x82"sv)),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
  EXPECT_EQ(PropertyText::latin1(bytes("Caf\xE9\0x"sv)), "Caf\xC3\xA9");
  EXPECT_EQ(PropertyText::nonEmpty(PropertyText::utf8(bytes("\0title"sv))), std::nullopt);
}

TEST(PropertyText, ListItemsAreCountedBetweenNuls) {
  using namespace std::string_view_literals;
  const auto classes = bytes("xterm\0XTerm\0"sv);
  EXPECT_EQ(PropertyText::latin1(PropertyText::listItem(classes, 0)), "xterm");
  EXPECT_EQ(PropertyText::latin1(PropertyText::listItem(classes, 1)), "XTerm");
  // An index past the last item gives an empty span.
  EXPECT_TRUE(PropertyText::listItem(bytes("only"sv), 1).empty());
}

}  // namespace
}  // namespace quorvel
