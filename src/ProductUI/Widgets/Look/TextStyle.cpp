/*
 * Builds fonts from the desktop's general font, replacing only its size and weight, so the family
 * stays the user's choice.
 */
#include "ProductUI/Widgets/Look/TextStyle.h"

#include <QFontDatabase>

#include <algorithm>
#include <cmath>

namespace quorvel {
namespace {

struct StyleSize {
  double pixelSize;
  QFont::Weight weight;
};

StyleSize styleSize(TextStyle style) {
  switch (style) {
    case TextStyle::body:
      return {13, QFont::Normal};
    case TextStyle::callout:
      return {12, QFont::Normal};
    case TextStyle::caption:
      return {10, QFont::Normal};
    case TextStyle::headline:
      return {13, QFont::DemiBold};
    case TextStyle::largeTitle:
      return {26, QFont::Normal};
    case TextStyle::title:
      return {22, QFont::Normal};
    case TextStyle::title2:
      return {17, QFont::Normal};
    case TextStyle::title3:
      return {15, QFont::Normal};
  }
  return {13, QFont::Normal};
}

}  // namespace

QFont systemFont(double pixelSize, QFont::Weight weight) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  // Qt takes whole pixel sizes above zero: 12.5 becomes 13, and 0 becomes 1.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
  font.setWeight(weight);
  return font;
}

QFont textFont(TextStyle style, QFont::Weight weight) {
  const StyleSize size = styleSize(style);
  // Normal stands for no weight asked, so the style's own applies: a headline stays DemiBold even
  // if Normal is passed. Medium on a caption gives 10 pixels in Medium.
  return systemFont(size.pixelSize, weight == QFont::Normal ? size.weight : weight);
}

}  // namespace quorvel
