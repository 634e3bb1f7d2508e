#include "ProductUI/LibraryDetail/LibraryHitTimelineView.h"

#include <QPainter>
#include <QPainterPath>

#include "ProductUI/Widgets/Look/Marker.h"
#include "ProductUI/Widgets/Look/MarkerHitSwipe.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"

namespace quorvel {

LibraryHitTimelineView::LibraryHitTimelineView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedHeight(stripHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LibraryHitTimelineView::setPlaces(std::vector<double> hits, std::optional<double> playhead) {
  if (hits == hits_ && playhead == playhead_) return;
  hits_ = std::move(hits);
  playhead_ = playhead;
  update();
}

QPainterPath LibraryHitTimelineView::ticks(double width, double height) {
  QPainterPath path;
  const double end = width - margin;
  if (end < margin) return path;
  for (double x = margin; x <= end; x += tickStep) path.addRect(QRectF(x, (height - tickHeight) / 2, 1, tickHeight));
  return path;
}

double LibraryHitTimelineView::xOf(double place, double width) {
  const double track = width - 2 * margin;
  return margin + place * (track > 0 ? track : 0);
}

void LibraryHitTimelineView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const double w = width();
  const double h = height();
  for (const double place : hits_) {
    const QRectF mark(xOf(place, w) - Marker::hitWidth / 2, (h - markHeight) / 2, Marker::hitWidth, markHeight);
    MarkerHitSwipe::paint(painter, mark, 1);
  }
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(ticks(w, h), Palette::color(Palette::Token::textTertiary));
  if (playhead_) {
    painter.fillRect(QRectF(xOf(*playhead_, w) - playheadWidth / 2, 0, playheadWidth, h),
                     Palette::color(Palette::Token::textPrimary));
  }
}

}  // namespace quorvel
