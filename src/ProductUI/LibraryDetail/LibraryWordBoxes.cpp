/*
 * Turns recognised words into rectangles and paint. Both users of the word list go through
 * wordRect, which places a normalised box on the picture, and then part ways on isMatch: marks
 * collects widened areas for the matched words, paint outlines the others. They skip opposite
 * halves of the list, so a word gets a mark or a box but not both.
 */
#include "ProductUI/LibraryDetail/LibraryWordBoxes.h"

#include <QPainter>
#include <QPen>

#include "ProductUI/Models/Detail/PictureFitting.h"
#include "ProductUI/Models/Look/Palette.h"
#include "ProductUI/Widgets/Look/ContinuousCorners.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"

namespace quorvel::LibraryWordBoxes {

namespace {

constexpr double wordBoxGrowth = 2;
constexpr double wordBoxCornerRadius = 2;
constexpr double wordBoxOuterLine = 3;
constexpr double wordBoxInnerLine = 1;
constexpr double wordMarkWidening = 0.26;

}  // namespace

QRectF wordRect(const NormalisedRect& box, const PictureRect& picture) {
  const PictureRect placed = PictureFitting::rect(box, picture);
  return {placed.x, placed.y, placed.width, placed.height};
}

QRectF outline(const QRectF& word) {
  return word.adjusted(-wordBoxGrowth, -wordBoxGrowth, wordBoxGrowth, wordBoxGrowth);
}

QRectF markArea(const QRectF& word) {
  // The widening follows the word's height, so it scales with the picture: a word 100 wide and 20
  // high gains 5.2 on each side and becomes 110.4 wide.
  const double side = wordMarkWidening * word.height();
  return word.adjusted(-side, 0, side, 0);
}

Marks marks(const std::vector<LibraryShotDetailModel::Word>& words, const PictureRect& picture) {
  Marks made;
  for (const LibraryShotDetailModel::Word& word : words) {
    if (!word.isMatch) continue;
    made.areas.append(markArea(wordRect(word.box, picture)));
    // Set once, by the first match; it stays empty when no word matches.
    if (!made.current) made.current = made.areas.back();
  }
  return made;
}

Colors colors(bool increasedContrast) {
  const Palette::Appearance appearance =
      increasedContrast ? Palette::Appearance::highContrastDark : Palette::Appearance::dark;
  // The order has to follow the fields of Colors: fill, outer, inner.
  return {Palette::toQColor(Palette::tintVariants(Palette::Token::accent).value(appearance)),
          Palette::toQColor(Palette::variants(Palette::Token::captureEdge).value(appearance)),
          Palette::toQColor(Palette::variants(Palette::Token::accent).value(appearance))};
}

void paint(QPainter& painter, const std::vector<LibraryShotDetailModel::Word>& words, const PictureRect& picture,
           const QRectF& exposed, bool increasedContrast) {
  const Colors drawn = colors(increasedContrast);
  const QPen outer(drawn.outer, wordBoxOuterLine);
  const QPen inner(drawn.inner, wordBoxInnerLine);
  // A stroke is centred on its path, so the 3-point line reaches 1.5 points past the outline.
  // Without this margin, a repaint that exposes only that rim would skip the box.
  const double reach = wordBoxOuterLine / 2;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  for (const LibraryShotDetailModel::Word& word : words) {
    if (word.isMatch) continue;
    const QRectF box = outline(wordRect(word.box, picture));
    if (!box.adjusted(-reach, -reach, reach, reach).intersects(exposed)) continue;
    const QPainterPath path = continuousRoundedRect(box, wordBoxCornerRadius);
    painter.fillPath(path, drawn.fill);
    painter.strokePath(path, outer);
    // Drawn last, over the middle of the wider line, which leaves 1 point of the outer colour on
    // either side.
    painter.strokePath(path, inner);
  }
  painter.restore();
}

}  // namespace quorvel::LibraryWordBoxes
