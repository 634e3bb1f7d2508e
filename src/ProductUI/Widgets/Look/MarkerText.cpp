/*
 * Shows wrapped text with a swipe behind each line. Painting and measuring share one layout
 * helper, which wraps to a width and elides only when the height runs out. The widget takes the
 * padding for the bands off its rectangle, lays the text out in what is left, and hands layout and
 * progress to the renderer. The drawing object holds the on state and the progress.
 */
#include "ProductUI/Widgets/Look/MarkerText.h"

#include <QMarginsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

#include "ProductUI/Widgets/Look/Marker.h"
#include "ProductUI/Widgets/Look/MarkerDrawing.h"
#include "ProductUI/Widgets/Look/MarkerSwipe.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/TextStyle.h"

namespace quorvel {
namespace {

using Palette::Token;

// Lays the text out in lines of `width`; when `height` cannot hold them all, the last line that fits
// ends with an ellipsis.
void layOut(QTextLayout& layout, const QString& text, const QFont& font, double width, double height) {
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setText(text);
  layout.setFont(font);
  layout.setTextOption(option);
  layout.beginLayout();
  double y = 0;
  int lastStart = 0;
  bool cut = false;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    if (y > 0 && y + line.height() > height) {
      cut = true;
      break;
    }
    line.setPosition(QPointF(0, y));
    lastStart = line.textStart();
    y += line.height();
  }
  layout.endLayout();
  if (!cut) return;
  // Everything from the last fitting line onwards, including the words of the dropped lines, is
  // elided into a single width.
  const QString shortened =
      text.left(lastStart) + QFontMetricsF(font).elidedText(text.mid(lastStart), Qt::ElideRight, width);
  // With an unlimited height nothing can be cut again, so this recursion goes one level deep.
  layOut(layout, shortened, font, width, std::numeric_limits<double>::max());
}

}  // namespace

void MarkerTextRenderer::draw(QPainter& painter, const QTextLayout& layout, const QPointF& position,
                              const QColor& textColor) const {
  painter.save();
  // All lines share one progress, so their bands grow together rather than one after the other.
  const MarkerSwipe swipe{progress, Marker::endLean};
  for (int index = 0; index < layout.lineCount(); ++index) {
    const QTextLine line = layout.lineAt(index);
    // The natural width ends the band at the line's words instead of at the wrapping width.
    const QRectF bounds(position.x() + line.x(), position.y() + line.y(), line.naturalTextWidth(),
                        line.ascent() + line.descent());
    swipe.paint(painter, Marker::area(bounds, em));
  }
  // The text is drawn after the last band, so no line's band can cover glyphs of its neighbours.
  painter.setPen(textColor);
  layout.draw(&painter, position);
  painter.restore();
}

QMarginsF MarkerTextRenderer::padding(double em) {
  const double side = em * Marker::overhang + em * Marker::endLean;
  return QMarginsF(side, 1, side, 1);
}

MarkerTextModifier::MarkerTextModifier(const QString& text, bool isOn, Token otherwise, double em, QWidget* parent)
    : QWidget(parent),
      text_(text),
      otherwise_(otherwise),
      em_(em),
      drawing_(std::make_unique<MarkerDrawing>(this, isOn)) {
  setFont(textFont(TextStyle::body));
  setAccessibleName(text_);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

MarkerTextModifier::~MarkerTextModifier() = default;

bool MarkerTextModifier::isOn() const { return drawing_->isOn(); }
void MarkerTextModifier::setOn(bool on) { drawing_->setOn(on); }
double MarkerTextModifier::progress() const { return drawing_->progress(); }

QSize MarkerTextModifier::sizeHint() const {
  const QMarginsF room = MarkerTextRenderer::padding(em_);
  const QFontMetricsF metrics(font());
  return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text_) + room.left() + room.right())),
               static_cast<int>(std::ceil(metrics.height() + room.top() + room.bottom())));
}

int MarkerTextModifier::heightForWidth(int width) const {
  const QMarginsF room = MarkerTextRenderer::padding(em_);
  QTextLayout layout;
  // No height limit here, so the result counts every wrapped line; the floor of 1 keeps the line
  // width positive when the padding is wider than the widget.
  layOut(layout, text_, font(), std::max(1.0, width - room.left() - room.right()), std::numeric_limits<double>::max());
  return static_cast<int>(std::ceil(layout.boundingRect().height() + room.top() + room.bottom()));
}

void MarkerTextModifier::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  drawing_->start();
}

void MarkerTextModifier::paintEvent(QPaintEvent*) {
  const QMarginsF room = MarkerTextRenderer::padding(em_);
  const QRectF area = QRectF(rect()).marginsRemoved(room);
  QTextLayout layout;
  layOut(layout, text_, font(), std::max(1.0, area.width()), std::max(1.0, area.height()));
  QPainter painter(this);
  const bool on = drawing_->isOn();
  const MarkerTextRenderer renderer{drawing_->progress(), em_};
  // While off, the progress is 0 and the swipe paths come out empty, so the same call draws just
  // the text in its other colour.
  renderer.draw(painter, layout, area.topLeft(), Palette::color(on ? Token::onMark : otherwise_));
}

}  // namespace quorvel
