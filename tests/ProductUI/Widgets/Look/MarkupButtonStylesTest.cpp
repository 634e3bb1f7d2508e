/*
 * Paints the markup button styles onto a small canvas and reads single pixels back, then uses real
 * buttons to check their size and where they take clicks. The expected colours come from the same
 * palette the styles paint with, so the fixture first points that palette at its own appearance
 * source. Translucent layers are worked out by laying one colour over another on a known canvas
 * colour, then compared with a small tolerance for rounding.
 */
#include "ProductUI/Widgets/Look/MarkupButtonStyles.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>

#include "LookPixels.h"
#include "ProductUI/Models/Look/ManualAppearanceSource.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Look/TextStyle.h"

namespace quorvel {
namespace {

using Palette::Token;
using testing::over;
using testing::sameColor;

// A full block covers whole pixels, so the label shows its exact colour in the middle.
const ButtonLabel markupSolid{QString(QChar(0x2588)), {}};
// Opaque, since over() mixes as if the lower colour were solid, and different in each channel, so
// a layer that lets it through shifts red, green and blue unequally.
const QColor markupCanvas(0x80, 0x40, 0x20);

// The image is exactly as large as the style asks for with this label, so pixel positions in the
// tests are positions within the button.
QImage markupPainted(const CaptureButtonStyle& style, bool enabled, bool pressed) {
  const QSize size = style.sizeHint(markupSolid);
  QImage image = testing::canvas(size, markupCanvas);
  QPainter painter(&image);
  style.paint(painter, QRectF(QPoint(), size), markupSolid, enabled, pressed);
  return image;
}

class MarkupButtonStylesTest : public ::testing::Test {
 protected:
  // The palette is shared by the whole process, so each test follows a fresh source instead of
  // relying on what an earlier test left in force.
  void SetUp() override { Palette::follow(appearance); }
  ManualAppearanceSource appearance;
};

TEST_F(MarkupButtonStylesTest, PaintTheColoursOfTheirStates) {
  const auto color = [](Token token) { return Palette::color(token); };
  const auto on = [&](const QColor& top, double opacity) {
    return over(Palette::withOpacity(top, opacity), markupCanvas);
  };
  struct Case {
    const char* name;
    // A factory, so that each case builds its own style when its turn comes.
    std::function<std::unique_ptr<CaptureButtonStyle>()> style;
    bool enabled;
    bool pressed;
    QColor background;
    QColor foreground;
  };
  const auto icon = [](bool isOn) { return [isOn] { return std::make_unique<MarkupIconButtonStyle>(isOn); }; };
  const auto bar = [] { return std::make_unique<MarkupBarButtonStyle>(); };
  const QColor tint = over(Palette::tint(Token::accent), markupCanvas);
  // Disabled and pressed fade differently. Disabled text is laid over the fill already faded to
  // 0.55, whereas a pressed button fades as one layer: its text is mixed at 0.75 with the canvas,
  // not with the fill beneath it.
  const Case cases[] = {
      {"icon", icon(false), true, false, color(Token::fill), color(Token::textPrimary)},
      {"icon disabled", icon(false), false, false, on(color(Token::fill), 0.55),
       over(color(Token::textTertiary), on(color(Token::fill), 0.55))},
      {"icon on", icon(true), true, false, tint, color(Token::accent)},
      {"icon on and disabled keeps the tint", icon(true), false, false, tint,
       over(color(Token::textTertiary), tint)},
      {"icon pressed dims as one", icon(false), true, true, on(color(Token::fill), 0.75),
       on(color(Token::textPrimary), 0.75)},
      {"bar", bar, true, false, color(Token::fill), color(Token::textPrimary)},
      {"bar disabled", bar, false, false, on(color(Token::fill), 0.55),
       over(color(Token::textTertiary), on(color(Token::fill), 0.55))},
      {"bar pressed dims as one", bar, true, true, on(color(Token::fill), 0.75),
       on(color(Token::textPrimary), 0.75)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage image = markupPainted(*c.style(), c.enabled, c.pressed);
    // One row below the top edge at half the width is background: clear of the corners and above
    // the label's block.
    EXPECT_TRUE(sameColor(image.pixelColor(image.width() / 2, 1), c.background, 3));
    EXPECT_TRUE(sameColor(image.pixelColor(image.width() / 2, image.height() / 2), c.foreground, 3));
  }
}

TEST_F(MarkupButtonStylesTest, KeepTheirSizeWhateverTheirStateAndGrowWithText) {
  for (const bool isOn : {false, true}) {
    StyledButton iconButton({{}, "trash"}, std::make_unique<MarkupIconButtonStyle>(isOn));
    // Two rounds cover off with enabled and on with disabled; neither pair may change the size.
    iconButton.setEnabled(!isOn);
    EXPECT_EQ(iconButton.size(), QSize(32, 30));
    for (const bool isSelected : {false, true}) {
      EXPECT_EQ(MarkupSwatchButtonStyle(isSelected, Token::markupRed).sizeHint({}), QSize(26, 26));
    }
  }
  const QSize shortText = MarkupBarButtonStyle().sizeHint({"Fit", {}});
  const QSize longText = MarkupBarButtonStyle().sizeHint({"A bar button text far longer than any", {}});
  EXPECT_GE(shortText.height(), 30);
  EXPECT_EQ(longText.height(), shortText.height());
  const QFontMetricsF callout(textFont(TextStyle::callout));
  // The text's advance plus 22 points, rounded up to whole points. The 1e-9 stops floating-point
  // noise from adding a point: 20 + 22 could come out as 42.0000000001, which must still give 42
  // and not 43.
  EXPECT_EQ(shortText.width(), int(std::ceil(callout.horizontalAdvance("Fit") + 22 - 1e-9)));
  EXPECT_GT(longText.width(), shortText.width());
}

TEST_F(MarkupButtonStylesTest, ASwatchShowsItsColourInARingAndASecondRingWhenChosen) {
  for (const bool isSelected : {false, true}) {
    SCOPED_TRACE(isSelected ? "selected" : "not selected");
    const QImage image = markupPainted(MarkupSwatchButtonStyle(isSelected, Token::markupGreen), true, false);
    EXPECT_TRUE(sameColor(image.pixelColor(13, 13), Palette::color(Token::markupGreen), 0));
    // The swatch's own ring runs just inside the 18-point disc, from 4 to 22.
    EXPECT_TRUE(sameColor(image.pixelColor(4, 13), Palette::color(Token::textTertiary), 3));
    // A gap of two points between the rings.
    EXPECT_TRUE(sameColor(image.pixelColor(3, 13), markupCanvas, 0));
    // Compared with isSelected instead of expected true, so the outer ring must also be absent
    // from a swatch that is not chosen.
    EXPECT_EQ(sameColor(image.pixelColor(1, 13), Palette::color(Token::textPrimary), 3), isSelected);
  }
}

TEST_F(MarkupButtonStylesTest, TakeClicksOnTheirShapeOnly) {
  StyledButton swatch({}, std::make_unique<MarkupSwatchButtonStyle>(false, Token::markupBlue));
  StyledButton icon({{}, "trash"}, std::make_unique<MarkupIconButtonStyle>(false));
  struct Case {
    StyledButton* button;
    QPoint at;
    int clicks;
  };
  // The point (2, 2) lies in the swatch's 26 by 26 square but about 15.6 from its centre, beyond
  // the radius of 13. The point (1, 0) lies in the icon button's rectangle but in the part its
  // corner cuts off.
  const Case cases[] = {{&swatch, {13, 13}, 1}, {&swatch, {2, 2}, 0}, {&icon, {16, 15}, 1}, {&icon, {1, 0}, 0}};
  for (const Case& c : cases) {
    int clicks = 0;
    auto connection = QObject::connect(c.button, &QAbstractButton::clicked, [&] { ++clicks; });
    QTest::mouseClick(c.button, Qt::LeftButton, {}, c.at);
    EXPECT_EQ(clicks, c.clicks) << c.at.x() << "," << c.at.y();
    // The slot refers to this round's counter while the buttons live on, so it has to go before
    // the counter does.
    QObject::disconnect(connection);
  }
}

}  // namespace
}  // namespace quorvel
