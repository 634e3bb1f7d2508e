#pragma once
// The capture model, like the live display lister, counts in points from the primary display's top-left
// corner, at one scale for the whole desktop: a display's points are its device pixels over the scale.
// Qt places windows and reports the pointer in a space of its own: it keeps each screen's top-left corner
// on the device pixel where the server has it and scales the screen about that corner. The two agree on
// the primary display only; at 150 % or 200 % a display right of or below it starts at other points in
// Qt's space than in the model's, and a point between the screens' scaled sizes lies on no screen there.
#include <QPointF>
#include <QRect>
#include <QRectF>

namespace quorvel {

// A device pixel of the X screen in Qt's global space, scaled about the corner of the screen it lies on.
QPointF devicePixelToQt(QPointF pixel);

// A point of the model's global space in Qt's, and back.
QPointF desktopToQt(QPointF point);
QPointF qtToDesktop(QPointF point);

// A rectangle of the model's global space in Qt's, in whole points on the screen that holds its centre,
// and back: a display's frame becomes that screen's geometry.
QRect desktopToQt(const QRectF& rect);
QRectF qtToDesktop(const QRect& rect);

}  // namespace quorvel
