#include "ProductUI/Widgets/Panels/PointerPosition.h"

#include <xcb/xcb.h>

#include <QMouseEvent>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

#include "ProductUI/Widgets/Panels/QtX11.h"
#include "QuorvelCore/Desktop/XcbReply.h"

namespace quorvel {
namespace {

// Qt keeps each screen's top-left corner where the server has it and scales the rest of the screen
// about it.
QPointF toQtPoints(QPointF devicePixel) {
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QPointF corner = screen->geometry().topLeft();
    const double ratio = screen->devicePixelRatio();
    const QRectF pixels(corner, QSizeF(screen->geometry().size()) * ratio);
    if (ratio > 0 && pixels.contains(devicePixel)) return corner + (devicePixel - corner) / ratio;
  }
  return devicePixel;
}

}  // namespace

std::optional<QPointF> pointerToThePixel() {
  xcb_connection_t* xcb = QtX11::connection();
  if (xcb == nullptr) return std::nullopt;
  const XcbReply<xcb_query_pointer_reply_t> reply(
      xcb_query_pointer_reply(xcb, xcb_query_pointer(xcb, QtX11::root()), nullptr));
  if (reply == nullptr || reply->same_screen == 0) return std::nullopt;
  return toQtPoints(QPointF(reply->root_x, reply->root_y));
}

QPointF globalPositionToThePixel(const QSinglePointEvent& event) {
  const QPointF told = event.globalPosition();
  const std::optional<QPointF> now = pointerToThePixel();
  if (!now || std::abs(now->x() - told.x()) >= 1 || std::abs(now->y() - told.y()) >= 1) return told;
  return *now;
}

QPointF positionToThePixel(const QSinglePointEvent& event) {
  return event.position() + (globalPositionToThePixel(event) - event.globalPosition());
}

}  // namespace quorvel
