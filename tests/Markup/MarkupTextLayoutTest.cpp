/*
 * Checks how text is split into lines, measured and cut off at a maximum length. Expected sizes
 * are compared with other measurements from the same layout, so the tests do not depend on the
 * metrics of a particular font.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Markup/Render/MarkupTextLayout.h"
#include "MarkupGuiApplication.h"
#include "QuorvelCore/Text/GraphemeText.h"

namespace quorvel {
namespace {

class MarkupTextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { ensureMarkupGuiApplication(); }

  std::vector<std::string> linesOf(std::string_view text) {
    const auto laid = layout.layout(text, 20);
    // An ASSERT cannot be used in a function that returns a value, so a failed layout is reported
    // here and then gives no lines.
    EXPECT_TRUE(laid);
    return laid ? laid->lines : std::vector<std::string>{};
  }

  MarkupTextLayout layout;
};

TEST_F(MarkupTextLayoutTest, LinesEndAtEachLineFeed) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(linesOf(""), Lines{""});
  EXPECT_EQ(linesOf("a\n\n"), (Lines{"a", "", ""}));
  // A carriage return with its line feed forms one grapheme, which does not end the line here.
  EXPECT_EQ(linesOf("a\r\nb"), Lines{"a\r\nb"});
  // The escaped bytes count as one grapheme, so 1999 + 1 reaches the limit of 2000 and "yz" is cut
  // off.
  const std::string long2001 = std::string(1999, 'x') + "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB" + "yz";
  const Lines cut = linesOf(long2001);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(GraphemeText::count(cut[0]), 2000u);
  EXPECT_TRUE(cut[0].ends_with("\xF0\x9F\x92\xBB"));
}

TEST_F(MarkupTextLayoutTest, SizeIsTheWidestLineByAllLines) {
  const auto laid = layout.layout("Hi\nHello there", 30);
  ASSERT_TRUE(laid);
  EXPECT_GT(laid->ascent, 0);
  EXPECT_EQ(laid->lineHeight, std::ceil(laid->lineHeight));
  EXPECT_GE(laid->lineHeight, 30);
  const MarkupSize size = layout.size("Hi\nHello there", 30);
  EXPECT_EQ(size.height, 2 * laid->lineHeight);
  EXPECT_EQ(size.width, layout.size("Hello there", 30).width);
  EXPECT_GT(size.width, layout.size("Hi", 30).width);
  EXPECT_EQ(layout.size("", 30).width, 0);
  // Empty text has no width but is still one line high.
  EXPECT_EQ(layout.size("", 30).height, laid->lineHeight);
}

TEST_F(MarkupTextLayoutTest, FontSizesAreClamped) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(layout.size("Hi", 0), layout.size("Hi", 1));
  // NaN compares false with every number, yet it must land on the lower bound of 1.
  EXPECT_EQ(layout.size("Hi", nan), layout.size("Hi", 1));
  EXPECT_EQ(layout.size("Hi", 1e9), layout.size("Hi", 2000));
  EXPECT_LT(layout.size("Hi", 10).width, layout.size("Hi", 20).width);
}

}  // namespace
}  // namespace quorvel
