#pragma once
// Qt on X11 hands widgets the pointer in whole logical points: at 150 % or 200 % two or three device
// pixels share a point, and which of them a person points at is lost (device pixel 301 arrives as 151
// at 200 %). The X server keeps the pointer in device pixels; these read it there and give it in Qt's
// points with the fraction kept, for the views that aim at single pixels.
#include <QPointF>

#include <optional>

class QSinglePointEvent;
class QWidget;

namespace quorvel {

// Where the pointer is now in Qt's global space, to the device pixel; none when the application is not
// on X11 or the pointer is on another X screen.
std::optional<QPointF> pointerToThePixel();

// The event's position in Qt's global space, or in the receiving widget's, to the device pixel where
// the pointer still lies within the whole point the event tells; as Qt tells it otherwise (the pointer
// has gone on, or the application is not on X11). The widget's holds wherever its window lies, on a
// device pixel between whole points too.
QPointF globalPositionToThePixel(const QSinglePointEvent& event);
QPointF positionToThePixel(const QSinglePointEvent& event, const QWidget& receiver);

}  // namespace quorvel
