#include "ProductUI/Widgets/Panels/PanelMarking.h"

#include <xcb/xcb.h>

#include <QVariant>
#include <QWidget>

#include <string>

#include "ProductUI/Widgets/Panels/QtX11.h"
#include "ProductUI/Widgets/Panels/XcbReply.h"
#include "QuorvelCore/PanelMarker.h"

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
  const std::uint32_t present = 1;
  xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(panel.winId()),
                      QtX11::atom(panelMarkerName()), XCB_ATOM_CARDINAL, 32, 1, &present);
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
