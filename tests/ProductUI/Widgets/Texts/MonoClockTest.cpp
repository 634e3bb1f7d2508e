/*
 * Checks that the clock label's digits are equally wide, and that its display size shrinks to fit
 * a narrow label and grows back while the inline size stays fixed.
 */
#include "ProductUI/Widgets/Texts/MonoClock.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

namespace quorvel {
namespace {

TEST(MonoClock, DigitsHaveEqualWidth) {
  MonoClockLabel clock(MonoClockSize::display);
  const QFontMetricsF metrics(clock.font());
  for (char digit = '1'; digit <= '9'; ++digit) {
    EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char(digit)), metrics.horizontalAdvance(QLatin1Char('0'))) << digit;
  }
  EXPECT_EQ(clock.font().pixelSize(), 28);
  EXPECT_EQ(clock.font().weight(), QFont::Medium);
  EXPECT_FALSE(clock.wordWrap());
}

// The floor is 60 percent of 28, which is 16.8, rounded to 17.
TEST(MonoClock, DisplayClockShrinksToSixtyPercentAndNoFurther) {
  MonoClockLabel clock(MonoClockSize::display);
  clock.setClock(QStringLiteral("99:59:59"));
  clock.show();
  const int natural = clock.sizeHint().width();
  // Three quarters of the natural width can be met above the floor; a tenth, tried next, cannot,
  // so the font stops at 17.
  clock.resize(natural * 3 / 4, clock.sizeHint().height());
  EXPECT_LT(clock.font().pixelSize(), 28);
  EXPECT_GE(clock.font().pixelSize(), 17);
  clock.resize(natural / 10, clock.sizeHint().height());
  EXPECT_EQ(clock.font().pixelSize(), 17);
  // Growing again restores 28 but never exceeds it, even at twice the natural width.
  clock.resize(natural * 2, clock.sizeHint().height());
  EXPECT_EQ(clock.font().pixelSize(), 28);
}

TEST(MonoClock, InlineClockNeverShrinks) {
  MonoClockLabel clock(MonoClockSize::inlineSize);
  clock.setClock(QStringLiteral("1:02:05"));
  clock.show();
  clock.resize(5, 5);
  EXPECT_EQ(clock.font().pixelSize(), 12);
  EXPECT_EQ(clock.font().weight(), QFont::Normal);
}

}  // namespace
}  // namespace quorvel
