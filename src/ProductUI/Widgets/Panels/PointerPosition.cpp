#include "ProductUI/Widgets/Panels/PointerPosition.h"

#include <xcb/xcb.h>

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <cmath>

#include "ProductUI/Widgets/Panels/DesktopSpace.h"
#include "ProductUI/Widgets/Panels/QtX11.h"
#include "QuorvelCore/Desktop/XcbReply.h"

namespace quorvel {
namespace {

// The pointer as the server keeps it, in device pixels from the root's corner and from the window's; none
// when the application is not on X11 or the pointer is on another X screen.
XcbReply<xcb_query_pointer_reply_t> queryPointer(xcb_window_t window) {
  xcb_connection_t* xcb = QtX11::connection();
  if (xcb == nullptr || window == 0) return nullptr;
  XcbReply<xcb_query_pointer_reply_t> reply(xcb_query_pointer_reply(xcb, xcb_query_pointer(xcb, window), nullptr));
  if (reply == nullptr || reply->same_screen == 0) return nullptr;
  return reply;
}

// The pointer found at `now`, in Qt's global space, has not gone on from the whole point the event tells.
bool stillWhereTold(const QSinglePointEvent& event, QPointF now) {
  const QPointF told = event.globalPosition();
  return std::abs(now.x() - told.x()) < 1 && std::abs(now.y() - told.y()) < 1;
}

}  // namespace

std::optional<QPointF> pointerToThePixel() {
  const XcbReply<xcb_query_pointer_reply_t> reply = queryPointer(QtX11::root());
  if (reply == nullptr) return std::nullopt;
  return devicePixelToQt(QPointF(reply->root_x, reply->root_y));
}

QPointF globalPositionToThePixel(const QSinglePointEvent& event) {
  const std::optional<QPointF> now = pointerToThePixel();
  return now && stillWhereTold(event, *now) ? *now : event.globalPosition();
}

// Qt keeps a window's corner in whole points too: where a window manager placed it on a device pixel no
// whole point starts on, Qt's corner is up to a device pixel off the server's, and so is any position
// carried through the global space. Read in the window itself, device pixels and points differ only by
// the scale.
QPointF positionToThePixel(const QSinglePointEvent& event, const QWidget& receiver) {
  const QWidget* window = receiver.window();
  const QWindow* native = window->windowHandle();
  if (native == nullptr) return event.position();
  const XcbReply<xcb_query_pointer_reply_t> reply = queryPointer(native->winId());
  if (reply == nullptr || !stillWhereTold(event, devicePixelToQt(QPointF(reply->root_x, reply->root_y)))) {
    return event.position();
  }
  return receiver.mapFrom(window, QPointF(reply->win_x, reply->win_y) / native->devicePixelRatio());
}

}  // namespace quorvel
