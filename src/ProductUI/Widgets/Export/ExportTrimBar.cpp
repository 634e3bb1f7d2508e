/*
 * Draws the trim track with the kept range and the playhead, places the two edge handles, and
 * turns presses and drags on the track into scrubbing. State flows one way: apply stores what it
 * is given, updates the handles and repaints, while the mouse handlers only tell the model the
 * time under the pointer. Seconds and pixels are converted by ExportTrimGeometry against the
 * current width, so handles, painting and scrubbing share one scale.
 */
#include "ProductUI/Widgets/Export/ExportTrimBar.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

#include "Export/Models/ExportWindowModel.h"
#include "ProductUI/Models/ExportWindow/ExportTrimGeometry.h"
#include "ProductUI/Widgets/Export/ExportTrimHandle.h"
#include "ProductUI/Widgets/Look/ContinuousCorners.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"

namespace quorvel {
namespace {

constexpr double trimTrackTop = 6;
constexpr double trimTrackCornerRadius = 5;
constexpr double trimKeptEdgeHeight = 2;
constexpr double trimPlayheadWidth = 2;

// Whole pixels for a handle's frame, from a position that is always finite.
int trimPixel(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace

ExportTrimBar::ExportTrimBar(std::shared_ptr<ExportWindowModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
  // Child widgets lie above the bar, so a press on a handle goes to the handle first and the bar's
  // own scrubbing serves the bare track.
  start_ = new ExportTrimHandle(ExportTrimEdge::start, model_, this);
  end_ = new ExportTrimHandle(ExportTrimEdge::end, model_, this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(barHeight);
}

void ExportTrimBar::apply(const ExportTrimBarState& state) {
  // An equal state costs no layout or repaint. Before the first call there is no stored state, so
  // the first one always goes through.
  if (state_ == state) return;
  state_ = state;
  start_->configure(QString::fromStdString(state.startName), QString::fromStdString(state.startValue), state.isEnabled);
  end_->configure(QString::fromStdString(state.endName), QString::fromStdString(state.endValue), state.isEnabled);
  layOutHandles();
  update();
}

// Without a state there is no duration to measure against, and any position counts as 0 seconds.
double ExportTrimBar::timeAt(double x) const {
  return state_ ? ExportTrimGeometry::time(x, state_->duration, width()) : 0;
}

double ExportTrimBar::positionOf(double seconds) const {
  return ExportTrimGeometry::position(seconds, state_ ? state_->duration : 0, width());
}

void ExportTrimBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A new width moves the positions although the state is the same, so the handles must be placed
  // again.
  layOutHandles();
}

void ExportTrimBar::layOutHandles() {
  if (!state_) return;
  const int handleWidth = trimPixel(ExportTrimGeometry::handleWidth);
  const bool hasDuration = std::isfinite(state_->duration) && state_->duration > 0;
  // The start handle ends where the kept range begins, and the end handle begins where it ends, so
  // neither covers it. Were a handle 10 wide and the start at 100, it would span 90 to 100.
  // Without a finite duration above 0 the start handle goes to the left end.
  const double startX = hasDuration ? positionOf(state_->start) - ExportTrimGeometry::handleWidth : 0;
  start_->setGeometry(trimPixel(startX), 0, handleWidth, height());
  end_->setGeometry(trimPixel(positionOf(state_->end)), 0, handleWidth, height());
}

void ExportTrimBar::paintEvent(QPaintEvent*) {
  if (!state_) return;
  using Palette::Token;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double w = width();
  const double h = height();
  // Leaves 6 free above and below; the playhead takes the full height and so stands out of the
  // track by that much on both sides.
  const QRectF track(0, trimTrackTop, w, h - 2 * trimTrackTop);
  const QPainterPath trackPath = continuousRoundedRect(track, trimTrackCornerRadius);
  painter.fillPath(trackPath, Palette::color(Token::fill));
  painter.strokePath(trackPath, QPen(Palette::color(Token::hairline), 1));

  const double keptLeft = positionOf(state_->start);
  // An end left of the start gives an empty range, not a negative width.
  const QRectF kept(keptLeft, track.top(), std::max(0.0, positionOf(state_->end) - keptLeft), track.height());
  painter.fillRect(kept, Palette::tint(Token::accent));
  const QColor edge = Palette::color(state_->isEnabled ? Token::accent : Token::textTertiary);
  painter.fillRect(QRectF(kept.left(), kept.top(), kept.width(), trimKeptEdgeHeight), edge);
  painter.fillRect(QRectF(kept.left(), kept.bottom() - trimKeptEdgeHeight, kept.width(), trimKeptEdgeHeight), edge);

  // Moved left by half its width to centre it on its time: at position 100 it covers 99 to 101.
  const QRectF playhead(positionOf(state_->playhead) - trimPlayheadWidth / 2, 0, trimPlayheadWidth, h);
  painter.fillPath(continuousRoundedRect(playhead, trimPlayheadWidth / 2), Palette::color(Token::textPrimary));
}

void ExportTrimBar::mousePressEvent(QMouseEvent* event) {
  model_->scrub(timeAt(event->position().x()));
  event->accept();
}

void ExportTrimBar::mouseMoveEvent(QMouseEvent* event) {
  // Moves can also arrive with no button or another one held; only a drag with the left button
  // goes on scrubbing.
  if (!(event->buttons() & Qt::LeftButton)) return;
  model_->scrub(timeAt(event->position().x()));
  event->accept();
}

}  // namespace quorvel
