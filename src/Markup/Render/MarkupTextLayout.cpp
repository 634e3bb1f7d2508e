/*
 * Measures text in the bold system font against a fixed 72 dots per inch image, so that sizes come
 * out in picture pixels whatever the screen's resolution. The text is cut to a longest length and
 * split at newlines, then the widest line and a common line height give the extent. Drawing must
 * take its font from the same place, scaled to its own device, to match these measures.
 */
#include "Markup/Render/MarkupTextLayout.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>

#include "Markup/Render/MarkupDrawingLimits.h"
#include "QuorvelCore/Text/GraphemeText.h"

namespace quorvel {
namespace {

// 72 dots per inch, so that a point is a pixel.
constexpr int textLayoutDotsPerMeter = 2835;
constexpr double textLayoutDotsPerInch = 72;

// Also false when no application exists, as qobject_cast passes a null pointer through.
bool hasGuiApplication() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// The device every text is measured against; only its resolution counts.
const QImage& textLayoutDevice() {
  // Built on the first call and then shared; initialising a local static is thread-safe.
  static const QImage device = [] {
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(textLayoutDotsPerMeter);
    image.setDotsPerMeterY(textLayoutDotsPerMeter);
    return image;
  }();
  return device;
}

std::vector<std::string> textLayoutLines(std::string_view text) {
  const std::string kept = GraphemeText::prefixOfCharacters(text, MarkupDrawingLimits::longestText);
  // Starting with one line means empty text still has a line's height, and "a\n" gives "a" and an
  // empty line.
  std::vector<std::string> lines(1);
  for (const std::string_view character : GraphemeText::characters(kept)) {
    if (character == "\n") {
      lines.emplace_back();
    } else {
      lines.back().append(character);
    }
  }
  return lines;
}

}  // namespace

QFont MarkupTextLayout::font(double fontSize, double dotsPerInch) {
  QFont chosen = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  chosen.setBold(true);
  // At 144 dots per inch the scale is 0.5, so size 20 becomes 10 points, which is 20 pixels there.
  // A resolution of zero or less leaves the size unscaled.
  const double scale = dotsPerInch > 0 ? textLayoutDotsPerInch / dotsPerInch : 1;
  chosen.setPointSizeF(MarkupDrawingLimits::fontSize(fontSize) * scale);
  return chosen;
}

std::optional<MarkupTextLayout::Lines> MarkupTextLayout::layout(std::string_view text, double fontSize) const {
  if (!hasGuiApplication()) return std::nullopt;
  const QFontMetricsF metrics(font(fontSize, textLayoutDotsPerInch), &textLayoutDevice());
  // The line height is rounded up, so baselines lie whole pixels apart.
  Lines laid{textLayoutLines(text), metrics.ascent(),
             std::ceil(metrics.ascent() + metrics.descent() + metrics.leading()), 0};
  for (const std::string& line : laid.lines) {
    laid.width = std::max(laid.width, std::ceil(metrics.horizontalAdvance(QString::fromStdString(line))));
  }
  return laid;
}

MarkupSize MarkupTextLayout::size(std::string_view text, double fontSize) const {
  const std::optional<Lines> laid = layout(text, fontSize);
  if (!laid) return {};
  return {laid->width, laid->lineHeight * double(laid->lines.size())};
}

}  // namespace quorvel
