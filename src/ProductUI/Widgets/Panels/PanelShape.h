#pragma once
// The shape a see-through rounded panel of ours is cut to, from the outline its content paints. Where a
// compositor runs, it blends the outline's antialiased edge over what lies beneath, so the shape only has
// to end where the outline does. Without one, the X server shows a see-through pixel's colour as it is,
// which is premultiplied and so darkened towards black: the shape then keeps only the pixels the outline
// covers whole, leaving a hard but clean edge.
#include <QRegion>

class QPainterPath;
class QSize;

namespace quorvel {

// Asks whether a compositor runs, each time.
QRegion panelShape(const QPainterPath& outline, QSize size);

// The pixels of a window of `size` that `outline`, painted antialiased, covers whole.
QRegion wholePixels(const QPainterPath& outline, QSize size);

}  // namespace quorvel
