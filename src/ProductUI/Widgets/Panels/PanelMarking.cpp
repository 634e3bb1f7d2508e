#include "ProductUI/Widgets/Panels/PanelMarking.h"

#include <xcb/xcb.h>

#include <QVariant>
#include <QWidget>

#include <array>
#include <string>

#include "ProductUI/Widgets/Panels/QtX11.h"
#include "QuorvelCore/Desktop/XcbReply.h"
#include "QuorvelCore/Desktop/PanelMarker.h"

namespace quorvel {
namespace {

const std::string& panelMarkerName() {
  static const std::string name = PanelMarker::atomName(ProductIdentity::current());
  return name;
}

}  // namespace

void markPanel(QWidget& panel) {
  panel.setProperty(panelMarkerName().c_str(), true);
  xcb_connection_t* xcb = QtX11::connection();
  if (xcb == nullptr) return;
  const auto window = static_cast<xcb_window_t>(panel.winId());
  const std::uint32_t present = 1;
  xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, window, QtX11::atom(panelMarkerName()), XCB_ATOM_CARDINAL, 32, 1,
                      &present);
  // A panel that a window manager handles (the search panel) floats on every desktop without a task bar
  // or pager entry; appended, so that the states the toolkit set (above other windows) stay. Managers
  // leave override-redirect panels alone, so these cost the capture bar nothing.
  const std::array<std::uint32_t, 3> states{QtX11::atom("_NET_WM_STATE_SKIP_TASKBAR"),
                                            QtX11::atom("_NET_WM_STATE_SKIP_PAGER"),
                                            QtX11::atom("_NET_WM_STATE_STICKY")};
  xcb_change_property(xcb, XCB_PROP_MODE_APPEND, window, QtX11::atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, states.size(),
                      states.data());
  const std::uint32_t everyDesktop = 0xFFFFFFFF;
  xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, window, QtX11::atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1,
                      &everyDesktop);
  // Left out of our pictures, a panel must leave nothing there either: a compositing manager of the picom
  // family draws no shadow around a window that asks for none, which would stay in the picture.
  const std::uint32_t noShadow = 0;
  xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, window, QtX11::atom("_COMPTON_SHADOW"), XCB_ATOM_CARDINAL, 32, 1,
                      &noShadow);
  xcb_flush(xcb);
}

bool panelIsMarked(const QWidget& panel) {
  xcb_connection_t* xcb = QtX11::connection();
  if (xcb == nullptr) return panel.property(panelMarkerName().c_str()).toBool();
  const XcbReply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(xcb,
                             xcb_get_property(xcb, 0, static_cast<xcb_window_t>(panel.winId()),
                                              QtX11::atom(panelMarkerName()), XCB_GET_PROPERTY_TYPE_ANY, 0, 1),
                             nullptr));
  return reply != nullptr && reply->type != XCB_NONE;
}

}  // namespace quorvel
