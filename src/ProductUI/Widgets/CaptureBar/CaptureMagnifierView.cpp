/*
 * Paints a square grid of enlarged pixels with a coordinate label under it, or the label alone
 * when there are no pixels. setMagnifier stores new values, resizes the widget and asks for a
 * repaint. The size hint, the grid's place and the label's place are each worked out from the same
 * paddings and spacing, so these sums must agree.
 */
#include "ProductUI/Widgets/CaptureBar/CaptureMagnifierView.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

#include "ProductUI/Widgets/Look/ContinuousCorners.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/TextStyle.h"
#include "ProductUI/Widgets/Texts/MonoClock.h"

namespace quorvel {
namespace {

using Palette::Token;

// The rim around the grid; it is counted on both sides, so a grid of side 100 takes 102.
constexpr double gridPadding = 1;
constexpr double spacing = 4;
constexpr QMarginsF labelInsets{6, 2, 6, 2};

QFont labelFont() {
  QFont font = textFont(TextStyle::caption);
  font.setFamily(MonoClockLabel::fontFamily());
  return font;
}

}  // namespace

CaptureMagnifierView::CaptureMagnifierView(Magnifier magnifier, std::optional<MagnifiedPixels> pixels, QWidget* parent)
    : QWidget(parent), magnifier_(std::move(magnifier)), pixels_(std::move(pixels)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  resize(sizeHint());
}

void CaptureMagnifierView::setMagnifier(Magnifier magnifier, std::optional<MagnifiedPixels> pixels) {
  // Equal values stop here, which spares a resize and a repaint.
  if (magnifier == magnifier_ && pixels == pixels_) return;
  magnifier_ = std::move(magnifier);
  pixels_ = std::move(pixels);
  updateGeometry();
  // The label's width follows its digits, so new coordinates alone can change the size.
  resize(sizeHint());
  update();
}

QString CaptureMagnifierView::coordinates() const {
  return QString::number(magnifier_.pixelX) + ", " + QString::number(magnifier_.pixelY);
}

// Guards the painting too: paintGrid divides by `across` and reads pixels_ without checking
// either.
bool CaptureMagnifierView::showsGrid() const { return pixels_.has_value() && pixels_->across > 0; }

QSizeF CaptureMagnifierView::labelSize() const {
  const QFontMetricsF metrics(labelFont());
  return {metrics.horizontalAdvance(coordinates()) + labelInsets.left() + labelInsets.right(),
          metrics.height() + labelInsets.top() + labelInsets.bottom()};
}

// Centred, as a long label can make the view wider than the grid. With a width of 120 and a side
// of 100, the rim starts at 9 and the cells at 10.
QRectF CaptureMagnifierView::gridRect() const {
  if (!showsGrid()) return {};
  const double outer = magnifier_.side + 2 * gridPadding;
  const double left = (width() - outer) / 2;
  return {left + gridPadding, gridPadding, magnifier_.side, magnifier_.side};
}

// With a side of 100 and a label of 60 by 18, the width is max(60, 102) = 102 and the height is 18
// + 102 + 4 = 124. Fractions are rounded up so that nothing is cut off.
QSize CaptureMagnifierView::sizeHint() const {
  const QSizeF label = labelSize();
  double width = label.width();
  double height = label.height();
  if (showsGrid()) {
    const double outer = magnifier_.side + 2 * gridPadding;
    width = std::max(width, outer);
    height += outer + spacing;
  }
  return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

void CaptureMagnifierView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (showsGrid()) paintGrid(painter);
  paintLabel(painter);
}

void CaptureMagnifierView::paintGrid(QPainter& painter) const {
  const QRectF grid = gridRect();
  const QColor edge = Palette::color(Token::captureEdge);
  const QColor line = Palette::color(Token::captureLine);
  painter.fillPath(continuousRoundedRect(grid.adjusted(-gridPadding, -gridPadding, gridPadding, gridPadding), 7),
                   Palette::withOpacity(edge, centreMarkOpacity));

  const QPainterPath clip = continuousRoundedRect(grid, 6);
  painter.save();
  // The clip keeps the square cells inside the rounded corners; restore() lifts it before the
  // border is painted.
  painter.setClipPath(clip);
  painter.fillRect(grid, edge);
  const std::int64_t across = pixels_->across;
  const double cell = grid.width() / static_cast<double>(across);
  // Each cell grows a quarter point on every side so that neighbours overlap and no seams show.
  for (std::int64_t row = 0; row < across; ++row) {
    for (std::int64_t column = 0; column < across; ++column) {
      const std::optional<PixelColour> colour = pixels_->colour(column, row);
      // A cell without a colour keeps the edge colour filled in above.
      if (!colour) continue;
      const QRectF square(grid.left() + cell * static_cast<double>(column),
                          grid.top() + cell * static_cast<double>(row), cell, cell);
      painter.fillRect(square.adjusted(-0.25, -0.25, 0.25, 0.25), QColor::fromRgb(*colour & 0xFFFFFFu));
    }
  }
  // Integer division picks the middle cell: with 11 across it is index 5, with five cells on each
  // side. With an even count it is the first cell of the second half.
  const double middle = cell * static_cast<double>(across / 2);
  const QRectF mark(grid.left() + middle, grid.top() + middle, cell, cell);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Palette::withOpacity(edge, centreMarkOpacity), 1));
  painter.drawRect(mark.adjusted(-1, -1, 1, 1));
  painter.setPen(QPen(line, 1));
  painter.drawRect(mark);
  painter.restore();

  painter.fillPath(RoundedShape::roundedRectangle(6).borderBand(grid, 2), line);
}

void CaptureMagnifierView::paintLabel(QPainter& painter) const {
  const QSizeF size = labelSize();
  // The same sum as in sizeHint: with a side of 100 the label starts at 102 + 4 = 106.
  const double top = showsGrid() ? magnifier_.side + 2 * gridPadding + spacing : 0;
  const QRectF label((width() - size.width()) / 2, top, size.width(), size.height());
  painter.fillPath(continuousRoundedRect(label, 5), Palette::color(Token::card));
  painter.setFont(labelFont());
  painter.setPen(Palette::color(Token::textPrimary));
  painter.drawText(label.marginsRemoved(labelInsets), Qt::AlignCenter | Qt::TextSingleLine, coordinates());
}

}  // namespace quorvel
