#include "ProductUI/Widgets/Export/ExportProgressBar.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "ProductUI/Models/Texts/ExportTexts.h"
#include "ProductUI/Widgets/Look/ContinuousCorners.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {

ExportProgressBar::ExportProgressBar(QWidget* parent) : QProgressBar(parent) {
  setFixedSize(width, height);
  setRange(0, steps);
  setTextVisible(false);
  setAccessibleName(shown(L10n::Export::progressLabel()));
  setFraction(0);
}

void ExportProgressBar::setFraction(double fraction) {
  fraction_ = std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
  setValue(static_cast<int>(std::lround(fraction_ * steps)));
  // The accessible value text; the bar itself paints no text.
  setFormat(shown(L10n::Export::progressValue(fraction_)));
  update();
}

QRectF ExportProgressBar::progressRect() const {
  const QRectF bounds(rect());
  return {0, 0, std::max(fraction_ * bounds.width(), bounds.height()), bounds.height()};
}

void ExportProgressBar::paintEvent(QPaintEvent*) {
  using Palette::Token;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF bounds(rect());
  const RoundedShape capsule = RoundedShape::roundedRectangle(bounds.height() / 2);
  painter.fillPath(capsule.path(bounds), Palette::color(Token::fill));
  painter.fillPath(capsule.borderBand(bounds, 1), Palette::color(Token::hairline));
  painter.fillPath(capsule.path(progressRect()), Palette::color(Token::accent));
}

}  // namespace quorvel
