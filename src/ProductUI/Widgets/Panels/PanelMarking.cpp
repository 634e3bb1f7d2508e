#include "ProductUI/Widgets/Panels/PanelMarking.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QVariant>
#include <QWidget>

#include <array>
#include <string>
#include <unordered_set>

#include "ProductUI/Widgets/Panels/QtX11.h"
#include "QuorvelCore/Desktop/XcbReply.h"
#include "QuorvelCore/Desktop/PanelMarker.h"

namespace quorvel {
namespace {

const std::string& panelMarkerName() {
  static const std::string name = PanelMarker::atomName(ProductIdentity::current());
  return name;
}

void askForNoShadow(xcb_connection_t* xcb, xcb_window_t window) {
  const std::uint32_t noShadow = 0;
  xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, window, QtX11::atom("_COMPTON_SHADOW"), XCB_ATOM_CARDINAL, 32, 1,
                      &noShadow);
}

// A window manager puts a panel it handles (the shot preview, the search panel) into a frame of its own,
// and the picom family reads the request on the root's child: it is made there too, as the frame comes.
class ShadowlessFrames final : public QAbstractNativeEventFilter {
 public:
  static ShadowlessFrames& installed() {
    static ShadowlessFrames* filter = [] {
      auto* made = new ShadowlessFrames;
      QCoreApplication::instance()->installNativeEventFilter(made);
      return made;
    }();
    return *filter;
  }

  void follow(xcb_window_t panel) { panels_.insert(panel); }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_REPARENT_NOTIFY) return false;
    const auto* moved = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
    if (!panels_.contains(moved->window) || moved->parent == QtX11::root()) return false;
    xcb_connection_t* xcb = QtX11::connection();
    xcb_window_t topLevel = moved->parent;
    for (;;) {
      const XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(xcb, xcb_query_tree(xcb, topLevel), nullptr));
      if (tree == nullptr || tree->parent == XCB_NONE || tree->parent == QtX11::root()) break;
      topLevel = tree->parent;
    }
    askForNoShadow(xcb, topLevel);
    xcb_flush(xcb);
    return false;
  }

 private:
  std::unordered_set<xcb_window_t> panels_;
};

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
  askForNoShadow(xcb, window);
  ShadowlessFrames::installed().follow(window);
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
