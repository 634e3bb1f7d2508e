#pragma once
// The slanted band of one swipe, drawn from the left up to a progress from 0 to 1. Its top edge is
// shifted right and its bottom edge left by lean × height / 2, so both ends slant the same way.
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace quorvel {

struct MarkerSwipe {
  double progress = 0;
  double lean = 0;

  // Empty for a progress not above 0 (or not a number) and for a rectangle without area.
  QPainterPath path(const QRectF& in) const;
  // Fills the band in the mark colour and, while the desktop asks for increased contrast, outlines it
  // in the mark's edge colour: every marker behind words or on a timeline draws its band here, so
  // that all of them follow the contrast alike.
  void paint(QPainter& painter, const QRectF& in) const;
};

}  // namespace quorvel
