/*
 * Switches appearance sources set by hand and checks that the palette's colours and the
 * application's standard palette follow, while the selection colour stays the same.
 */
#include "ProductUI/Widgets/Look/PaletteColor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "ProductUI/Models/Look/ManualAppearanceSource.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"

namespace quorvel::Palette {
namespace {

TEST(PaletteColor, FollowsTheSourceAndRebuildsTheStandardWidgetsPalette) {
  // Read before any source is followed, as the reference for the selection colour after the
  // switch.
  const QColor accent = selection();
  ManualAppearanceSource source;
  follow(source);
  EXPECT_EQ(color(Token::window), QColor(0xF4, 0xF4, 0xF6));
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0xF4, 0xF4, 0xF6));

  source.set(DesktopAppearance{true, true, false});
  EXPECT_EQ(currentAppearance(), Appearance::highContrastDark);
  EXPECT_EQ(color(Token::window), QColor(0x12, 0x12, 0x14));
  EXPECT_NEAR(color(Token::hairline).alphaF(), 0.5, 0.001);
  EXPECT_NEAR(tint(Token::captureScrim).alphaF(), 0.096, 0.002);
  const QPalette palette = QApplication::palette();
  EXPECT_EQ(palette.color(QPalette::Window), QColor(0x12, 0x12, 0x14));
  EXPECT_EQ(palette.color(QPalette::Text), QColor(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(palette.color(QPalette::Highlight), accent) << "selection keeps the desktop's accent";
  EXPECT_EQ(selection(), accent);
  EXPECT_NEAR(selectionTint().alphaF(), 0.16, 0.002);
  EXPECT_EQ(selectionTint().rgb(), accent.rgb());

  {
    // Replaces the first source as the followed one, then is destroyed at the end of the block
    // while still followed.
    ManualAppearanceSource shortLived(DesktopAppearance{false, false, true});
    follow(shortLived);
    EXPECT_TRUE(inForce().reduceMotion);
  }
  // The first source is no longer followed, so its change has no effect and reduceMotion stays
  // true.
  source.set(DesktopAppearance{});
  EXPECT_TRUE(inForce().reduceMotion) << "only the followed source counts; a gone one leaves its last value";
}

}  // namespace
}  // namespace quorvel::Palette
