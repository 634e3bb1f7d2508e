/*
 * Checks the capture button styles in three ways: by the pixels they paint, by the sizes and
 * shapes they report, and by the clicks a StyledButton accepts when it wears them. The colour test
 * paints each style straight onto an off-screen canvas, without a widget, and compares the result
 * with palette colours blended by hand. The click test sends mouse events to real buttons.
 */
#include "ProductUI/Widgets/Look/CaptureButtonStyles.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

#include <functional>
#include <memory>

#include "LookPixels.h"
#include "ProductUI/Models/Look/ManualAppearanceSource.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/StyledButton.h"

namespace quorvel {
namespace {

using Palette::Token;
using testing::over;
using testing::sameColor;

// Full blocks cover whole pixels, so the label shows its exact colour somewhere.
const ButtonLabel solid{QString(6, QChar(0x2588)), {}};
// Opaque, with three different channels, so that a tint, a dimmed colour or a bare background each
// leave a recognisable mix with it.
const QColor canvasColor(0x80, 0x40, 0x20);

struct Painted {
  QImage image;
  QColor background;  // a pixel of the shape that no label reaches
};

// Paints the style at its own size hint. The background is sampled at the middle of the third
// pixel row, above the label and away from the rounded corners.
Painted paint(const CaptureButtonStyle& style, bool enabled, bool pressed, const ButtonLabel& label = solid) {
  const QSize size = style.sizeHint(label);
  QImage image = testing::canvas(size, canvasColor);
  QPainter painter(&image);
  style.paint(painter, QRectF(QPoint(), size), label, enabled, pressed);
  // Drawing has to be finished before the image is read and handed out.
  painter.end();
  return {image, image.pixelColor(size.width() / 2, 2)};
}

// Looks for the colour anywhere, since the position of the label's blocks is not fixed here; one
// matching pixel is enough.
bool shows(const QImage& image, const QColor& color) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (sameColor(image.pixelColor(x, y), color, 3)) return true;
    }
  }
  return false;
}

TEST(CaptureButtonStyles, PaintTheColoursOfTheirStates) {
  ManualAppearanceSource light;
  // Has to come before the table, whose expected colours are read from the palette while it is
  // being built.
  Palette::follow(light);
  const QColor canvas = canvasColor;
  struct Case {
    const char* name;
    std::function<std::unique_ptr<CaptureButtonStyle>()> style;
    bool enabled;
    bool pressed;
    QColor background;
    QColor foreground;
  };
  const auto color = [](Token token) { return Palette::color(token); };
  const auto tint = [&](Token token) { return over(Palette::tint(token), canvas); };
  // Expected colour of a layer that fades as a whole: a channel of 255 at 0.8 over the canvas red
  // of 128 gives 0.8 * 255 + 0.2 * 128, about 230. Label and background are each blended with the
  // canvas; a label faded on top of the background would pick up the background's colour instead.
  const auto dimmed = [&](QColor top, double opacity) {
    top.setAlphaF(static_cast<float>(opacity));
    return over(top, canvas);
  };
  const Case cases[] = {
      {"primary", [] { return std::make_unique<CapturePrimaryButtonStyle>(); }, true, false, color(Token::accent),
       color(Token::card)},
      {"primary disabled", [] { return std::make_unique<CapturePrimaryButtonStyle>(); }, false, false,
       color(Token::fill), color(Token::textSecondary)},
      {"primary pressed dims as one", [] { return std::make_unique<CapturePrimaryButtonStyle>(); }, true, true,
       dimmed(color(Token::accent), 0.8), dimmed(color(Token::card), 0.8)},
      {"entry selected disabled", [] { return std::make_unique<CaptureEntryButtonStyle>(true, 64); }, false, false,
       tint(Token::accent), over(color(Token::textTertiary), tint(Token::accent))},
      {"entry selected", [] { return std::make_unique<CaptureEntryButtonStyle>(true, 64); }, true, false,
       tint(Token::accent), color(Token::accent)},
      {"entry clear", [] { return std::make_unique<CaptureEntryButtonStyle>(false, 64); }, true, false, canvas,
       color(Token::textPrimary)},
      {"entry pressed", [] { return std::make_unique<CaptureEntryButtonStyle>(false, 64); }, true, true,
       color(Token::fill), color(Token::textPrimary)},
      {"secondary disabled keeps its look", [] { return std::make_unique<CaptureSecondaryButtonStyle>(); }, false,
       false, color(Token::fill), color(Token::textPrimary)},
      {"secondary pressed dims as one", [] { return std::make_unique<CaptureSecondaryButtonStyle>(true); }, true, true,
       dimmed(color(Token::fill), 0.75), dimmed(color(Token::textPrimary), 0.75)},
      {"chip on", [] { return std::make_unique<CaptureChipButtonStyle>(true); }, true, false, tint(Token::accent),
       color(Token::accent)},
      {"chip off disabled", [] { return std::make_unique<CaptureChipButtonStyle>(false); }, false, false,
       color(Token::fill), color(Token::textPrimary)},
  };
  for (const Case& c : cases) {
    // The style made here lives until the end of this statement, which is enough because Painted
    // keeps only values.
    const Painted painted = paint(*c.style(), c.enabled, c.pressed);
    EXPECT_TRUE(sameColor(painted.background, c.background, 3)) << c.name;
    EXPECT_TRUE(shows(painted.image, c.foreground)) << c.name;
  }
}

TEST(CaptureButtonStyles, SizeEveryStyleAsItsLookAsks) {
  const ButtonLabel xmark{{}, "xmark"};
  const ButtonLabel longCaption{"A caption far longer than any entry", "app.window"};
  EXPECT_EQ(CaptureRoundButtonStyle().sizeHint(xmark), QSize(24, 24));
  EXPECT_EQ(CaptureRoundButtonStyle().sizeHint(longCaption), QSize(24, 24));
  EXPECT_EQ(CaptureSecondaryButtonStyle(true).sizeHint({"OK", {}}).height(), 22);
  EXPECT_EQ(CaptureSecondaryButtonStyle(false).sizeHint({"OK", {}}).height(), 34);
  EXPECT_EQ(CaptureSecondaryButtonStyle(true).shape(), RoundedShape::roundedRectangle(6));
  EXPECT_EQ(CaptureSecondaryButtonStyle(false).shape(), RoundedShape::roundedRectangle(8));
  EXPECT_EQ(CaptureChipButtonStyle(true).shape(), RoundedShape::roundedRectangle(7));
  EXPECT_EQ(CaptureEntryButtonStyle(false, 64).sizeHint({"Area", "rectangle.dashed"}), QSize(64, 46));
  // The number given to an entry is its least width: "Area" fits in 64 and gets exactly that,
  // while this caption pushes past 48. The height stays at 46.
  const QSize wide = CaptureEntryButtonStyle(false, 48).sizeHint(longCaption);
  EXPECT_GT(wide.width(), 48);
  EXPECT_EQ(wide.height(), 46);
}

TEST(CaptureButtonStyles, TakeClicksOnTheirWholeShapeOnly) {
  StyledButton entry({"Area", "rectangle.dashed"}, std::make_unique<CaptureEntryButtonStyle>(false, 64));
  StyledButton round({{}, "xmark"}, std::make_unique<CaptureRoundButtonStyle>());
  // The click points below are counted from the buttons' hinted sizes, so both must have taken
  // them first.
  entry.adjustSize();
  round.adjustSize();
  EXPECT_EQ(round.size(), QSize(24, 24));
  // Reached with the Tab key, but a click does not take the focus.
  EXPECT_EQ(entry.focusPolicy(), Qt::TabFocus);
  struct Case {
    StyledButton* button;
    QPoint at;
    int clicks;
  };
  // The point (3, 23) is at half the entry's height, where nothing is painted in the clear state,
  // yet it counts. On the round button (1, 1) is about 15.6 from the centre, beyond the radius of
  // 12.
  const Case cases[] = {
      {&entry, {3, 23}, 1},  // clear, left of the icon and caption
      {&entry, {1, 0}, 0},   // outside the rounded corner (a null point would mean the middle)
      {&round, {12, 12}, 1},
      {&round, {1, 1}, 0},
  };
  for (const Case& c : cases) {
    int clicks = 0;
    auto connection = QObject::connect(c.button, &QAbstractButton::clicked, [&] { ++clicks; });
    QTest::mouseClick(c.button, Qt::LeftButton, {}, c.at);
    EXPECT_EQ(clicks, c.clicks) << c.at.x() << "," << c.at.y();
    // The lambda refers to this pass's counter, and the same button comes up again in the next
    // row, so the connection must not outlive the pass.
    QObject::disconnect(connection);
  }
}

}  // namespace
}  // namespace quorvel
