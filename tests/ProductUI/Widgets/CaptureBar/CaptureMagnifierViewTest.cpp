// The magnifier's pixels: each measured colour fills its cell without seams, pixels off the display
// show the edge colour, the middle cell alone carries the outline, and the coordinates are verbatim.
#include <gtest/gtest.h>

#include <QImage>

#include <optional>
#include <vector>

#include "LookPixels.h"
#include "ProductUI/Widgets/CaptureBar/CaptureMagnifierView.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"

namespace quorvel {
namespace {

using Palette::Token;

constexpr PixelColour red = 0xFF2010;
constexpr PixelColour blue = 0x1030F0;

Magnifier magnifierAt(std::int64_t pixelX, std::int64_t pixelY) {
  Magnifier magnifier({100, 100}, DisplayDescription{DisplayID{1}, {0, 0, 1440, 900}, 2, 0}, std::nullopt);
  magnifier.pixelX = pixelX;
  magnifier.pixelY = pixelY;
  return magnifier;
}

// Red everywhere, the top row off the display, the middle pixel blue.
MagnifiedPixels samplePixels() {
  std::vector<std::optional<PixelColour>> colours(15 * 15, red);
  for (int column = 0; column < 15; ++column) colours[static_cast<std::size_t>(column)] = std::nullopt;
  colours[7 * 15 + 7] = blue;
  return {15, colours};
}

TEST(CaptureMagnifierView, PaintsEachPixelAsASeamlessCellAndOutlinesTheMiddleOne) {
  CaptureMagnifierView view(magnifierAt(2559, 1439), samplePixels());
  view.resize(view.sizeHint());
  const QImage image = view.grab().toImage();
  const QRectF grid = view.gridRect();
  ASSERT_EQ(grid.width(), 120);
  const auto cellCentre = [&](int column, int row) {
    return image.pixelColor(static_cast<int>(grid.left() + column * 8 + 4), static_cast<int>(grid.top() + row * 8 + 4));
  };
  EXPECT_TRUE(testing::sameColor(cellCentre(3, 3), QColor::fromRgb(red)));
  // Where two red cells meet.
  EXPECT_TRUE(testing::sameColor(
      image.pixelColor(static_cast<int>(grid.left() + 4 * 8), static_cast<int>(grid.top() + 3 * 8 + 4)),
      QColor::fromRgb(red)));
  EXPECT_TRUE(testing::sameColor(cellCentre(5, 0), Palette::color(Token::captureEdge)));
  EXPECT_TRUE(testing::sameColor(cellCentre(7, 7), QColor::fromRgb(blue)));
  // The middle cell's outline, a line-coloured hairline on its edge (half over the cell's own pixels);
  // a cell beside it has none.
  const int markLeft = static_cast<int>(grid.left() + 7 * 8);
  QColor halfLine = Palette::color(Token::captureLine);
  halfLine.setAlphaF(0.5F);
  EXPECT_TRUE(testing::sameColor(image.pixelColor(markLeft, static_cast<int>(grid.top() + 7 * 8 + 4)),
                                 testing::over(halfLine, QColor::fromRgb(blue)), 12));
  EXPECT_TRUE(testing::sameColor(image.pixelColor(markLeft - 8, static_cast<int>(grid.top() + 7 * 8 + 4)),
                                 QColor::fromRgb(red)));
  EXPECT_EQ(view.coordinates(), "2559, 1439");
}

TEST(CaptureMagnifierView, ShowsOnlyTheCoordinatesWithoutPixels) {
  for (const std::optional<MagnifiedPixels>& pixels :
       {std::optional<MagnifiedPixels>(), std::optional(MagnifiedPixels(0, {}))}) {
    const CaptureMagnifierView view(magnifierAt(0, 0), pixels);
    EXPECT_FALSE(view.showsGrid());
    EXPECT_LT(view.sizeHint().height(), 30);
    EXPECT_EQ(view.coordinates(), "0, 0");
  }
}

}  // namespace
}  // namespace quorvel
