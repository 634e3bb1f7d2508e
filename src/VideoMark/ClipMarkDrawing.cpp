// Drawing the corner mark's tile with Qt: a dark translucent pill holding the glyph and the mark's
// text, right-aligned in the box, or the glyph alone. One pixel is one point here, so that font sizes
// are the pixel sizes of the fitting rule.
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstring>
#include <fmt/format.h>

#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/Text/GraphemeText.h"
#include "VideoMark/ClipMarkImage.h"
#include "VideoRecorderModel/ClipMark.h"

namespace quorvel {
namespace {

constexpr double markGlyphOpacity = 0.9;
// Bounds the measuring in fittedLine(); a text that still does not fit after this many sizes
// counts as not fitting.
constexpr int markFitAttempts = 12;
// 72 dots per inch, so that a point is a pixel.
constexpr int markDotsPerMeter = 2835;

// Alpha is given out of 255: 0.45 * 255 is 114.75, rounded to 115.
const QColor markPillColour = QColor(27, 26, 23, static_cast<int>(std::lround(0.45 * 255)));
const QColor markTextColour = QColor(244, 238, 226, static_cast<int>(std::lround(0.9 * 255)));

struct MarkTextParts {
  QString plain;
  QString emphasised;
};

// The last word is emphasised; the plain part keeps the blank before it.
MarkTextParts markTextParts(const std::string& text) {
  // Walks from blank to blank and keeps the latest piece that is not empty, so double blanks are
  // skipped. At the end of the text end is its size and start passes it, which stops the loop.
  std::string lastWord;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(' ', start), text.size());
    if (end > start) lastWord = text.substr(start, end - start);
    start = end + 1;
  }
  // Without a word, in an empty or blank text, the whole text goes to the emphasised part.
  if (lastWord.empty()) return {QString(), QString::fromStdString(text)};
  const std::size_t characters = GraphemeText::count(text);
  // Counted in characters as readers see them, not in bytes, so the cut does not split one. For "a
  // bc" that is 4 - 2 = 2, which leaves "a " as the plain part.
  const std::size_t kept = characters - std::min(characters, GraphemeText::count(lastWord));
  return {QString::fromStdString(GraphemeText::prefixOfCharacters(text, kept)), QString::fromStdString(lastWord)};
}

// The size is in points, which equal pixels only on a device set to markDotsPerMeter; measuring
// and drawing must both use such a device.
QFont markFont(double size, bool emphasised) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPointSizeF(size);
  font.setWeight(emphasised ? QFont::ExtraBold : QFont::Medium);
  if (emphasised) font.setStretch(QFont::SemiExpanded);
  return font;
}

struct FittedLine {
  QFont plainFont;
  QFont emphasisedFont;
  double fontSize;
  double width;
  double capHeight;
};

// Finds a size at which both parts fit side by side into available, by measuring, shrinking in
// proportion and measuring again. It does not try sizes above startSize. The metrics take the
// device so that widths are those of the canvas and not of the screen.
std::optional<FittedLine> fittedLine(const MarkTextParts& parts, double available, double startSize,
                                     const QPaintDevice& device) {
  double size = startSize;
  for (int attempt = 0; attempt < markFitAttempts; ++attempt) {
    FittedLine line{markFont(size, false), markFont(size, true), size, 0, 0};
    const QFontMetricsF plainMetrics(line.plainFont, &device);
    const QFontMetricsF emphasisedMetrics(line.emphasisedFont, &device);
    line.width = plainMetrics.horizontalAdvance(parts.plain) + emphasisedMetrics.horizontalAdvance(parts.emphasised);
    if (line.width <= available) {
      line.capHeight = std::max(plainMetrics.capHeight(), emphasisedMetrics.capHeight());
      return line;
    }
    // Gives up when there is no width to scale by or the size is already 1 or less. A negative
    // available ends here too: from 24 the sizes go 6, 1.5 and 0.375.
    if (!(line.width > 0) || !(size > 1)) return std::nullopt;
    size *= std::max(available / line.width * 0.995, 0.25);
  }
  return std::nullopt;
}

// The product glyph in a 64-unit design square: a warm rounded square with a viewfinder's four
// corners and a recording dot.
void drawMarkGlyph(QPainter& painter, const QRectF& square) {
  // The glyph is drawn opaque on its own layer and blended once. Drawn straight onto the canvas
  // with an opacity, its overlapping shapes would show through one another.
  QImage layer(painter.device()->width(), painter.device()->height(), QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  {
    // The inner block ends this painter before the layer is used as an image.
    QPainter glyph(&layer);
    glyph.setRenderHint(QPainter::Antialiasing);
    glyph.translate(square.x(), square.y());
    glyph.scale(square.width() / 64.0, square.height() / 64.0);
    glyph.setPen(Qt::NoPen);
    glyph.setBrush(QColor(232, 100, 60));
    glyph.drawRoundedRect(QRectF(0, 0, 64, 64), 14, 14);
    QPainterPath corners;
    for (const auto& [x, y, dx, dy] :
         {std::array{14, 14, 1, 1}, std::array{50, 14, -1, 1}, std::array{14, 50, 1, -1}, std::array{50, 50, -1, -1}}) {
      // Each corner is an angle whose arms point inwards by 10 units; the first runs from (14, 24)
      // over (14, 14) to (24, 14).
      corners.moveTo(x, y + 10 * dy);
      corners.lineTo(x, y);
      corners.lineTo(x + 10 * dx, y);
    }
    glyph.setBrush(Qt::NoBrush);
    glyph.setPen(QPen(QColor(255, 250, 240), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    glyph.drawPath(corners);
    glyph.setPen(Qt::NoPen);
    glyph.setBrush(QColor(255, 250, 240));
    glyph.drawEllipse(QPointF(32, 32), 9, 9);
  }
  painter.save();
  painter.setOpacity(markGlyphOpacity);
  painter.drawImage(0, 0, layer);
  painter.restore();
}

}  // namespace

// Draws the tile for the layout's box on a transparent canvas and copies it into plain bytes. It
// fails if the box is empty, no QGuiApplication exists, the canvas cannot be allocated or the text
// does not fit.
Expected<ClipMarkImage, ClipMarkError> ClipMarkImage::drawnFor(const ClipMarkLayout& layout) {
  if (layout.box.isEmpty()) {
    return unexpected(ClipMarkError{"a " + std::to_string(layout.width) + " × " + std::to_string(layout.height) +
                                    " picture has no room for it"});
  }
  // Fonts exist only inside a Qt application; without one there is nothing to draw the text with.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
    return unexpected(ClipMarkError{"no bitmap context"});
  QImage canvas(static_cast<int>(layout.box.width), static_cast<int>(layout.box.height),
                QImage::Format_ARGB32_Premultiplied);
  if (canvas.isNull()) return unexpected(ClipMarkError{"no bitmap context"});
  canvas.setDotsPerMeterX(markDotsPerMeter);
  canvas.setDotsPerMeterY(markDotsPerMeter);
  canvas.fill(Qt::transparent);

  const auto h = static_cast<double>(layout.h);
  const auto boxWidth = static_cast<double>(layout.box.width);
  std::optional<TextFit> fit;
  {
    // The block ends the painter before the canvas is read row by row below.
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (layout.glyphOnly) {
      drawMarkGlyph(painter, QRectF(boxWidth - h, 0, h, h));
    } else {
      // The text starts 1.15 h from the pill's left edge, after the glyph, and leaves 0.5 h at the
      // right, together 1.65 h. With h = 40 and a box 300 wide, 234 pixels remain for it.
      const double available = boxWidth - 1.65 * h;
      const MarkTextParts parts = markTextParts(ClipMark::text());
      const std::optional<FittedLine> line = fittedLine(parts, available, 0.6 * h, canvas);
      if (!line) {
        return unexpected(ClipMarkError{"its text does not fit " +
                                        std::to_string(static_cast<std::int64_t>(std::trunc(available))) + " pixels"});
      }
      // Rounded up so that the pill starts on a whole pixel. In a box 300 wide with h = 40, a line
      // of 200.3 gives 267, so the pill starts at 33 and the text at 79.
      const double fromEdge = std::ceil(1.65 * h + line->width);
      const double pill = boxWidth - fromEdge > 0 ? boxWidth - fromEdge : 0.0;
      QPainterPath pillPath;
      pillPath.setFillRule(Qt::WindingFill);
      pillPath.addRoundedRect(QRectF(pill, 0, boxWidth - pill, h), 0.5 * h, 0.5 * h);
      painter.fillPath(pillPath, markPillColour);
      drawMarkGlyph(painter, QRectF(pill + 0.15 * h, 0.15 * h, 0.7 * h, 0.7 * h));

      // The capitals sit centred: the baseline lies round((h - cap height) / 2) above the bottom.
      const double baseline = h - std::round((h - line->capHeight) * 0.5);
      painter.setPen(markTextColour);
      painter.setFont(line->plainFont);
      const QPointF origin(pill + 1.15 * h, baseline);
      painter.drawText(origin, parts.plain);
      painter.setFont(line->emphasisedFont);
      // The second part starts where the first one's advance ends, measured on the same canvas as
      // in fittedLine(), so the two together take up line->width.
      painter.drawText(origin + QPointF(QFontMetricsF(line->plainFont, &canvas).horizontalAdvance(parts.plain), 0),
                       parts.emphasised);
      fit = TextFit{line->fontSize, line->width, available};
    }
  }

  std::vector<std::uint8_t> tile(static_cast<std::size_t>(4 * layout.box.width * layout.box.height));
  const auto rowBytes = static_cast<std::size_t>(4 * layout.box.width);
  for (int row = 0; row < canvas.height(); ++row) {
    // Row by row, because a QImage places its rows by its own stride. On a little-endian machine
    // the bytes of a pixel lie as blue, green, red, alpha, premultiplied, the order the blending
    // expects.
    std::memcpy(&tile[static_cast<std::size_t>(row) * rowBytes], canvas.constScanLine(row), rowBytes);
  }
  // The tolerance of 0.01 keeps rounding from being logged as a shrunken text.
  if (fit && fit->fontSize < 0.6 * h - 0.01) {
    QuorvelCore::logger("VideoMark")
        ->info(
            fmt::format("the corner mark's text was set at {:f} px instead of {:f} px to fit", fit->fontSize, 0.6 * h));
  }
  return ClipMarkImage(layout, std::move(tile), fit);
}

}  // namespace quorvel
