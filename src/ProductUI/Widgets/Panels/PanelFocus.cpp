#include "ProductUI/Widgets/Panels/PanelFocus.h"

#include <xcb/xcb.h>

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <optional>

#include "ProductUI/Widgets/Panels/QtX11.h"
#include "QuorvelCore/Desktop/ShortcutPressTime.h"
#include "QuorvelCore/Desktop/XcbReply.h"

namespace quorvel {
namespace {

// The source field of _NET_ACTIVE_WINDOW that the manager honours without second-guessing.
constexpr std::uint32_t focusFromPager = 2;

std::optional<xcb_window_t> supportingWindow(xcb_connection_t* xcb, xcb_window_t window, xcb_atom_t check) {
  const XcbReply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(xcb, xcb_get_property(xcb, 0, window, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
  if (reply == nullptr || reply->type != XCB_ATOM_WINDOW || reply->format != 32 ||
      xcb_get_property_value_length(reply.get()) < 4) {
    return std::nullopt;
  }
  return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

// A manager names a window of its own on the root, and that window names itself: a stale property left
// by a manager that has gone names a window that no longer says so.
bool windowManagerRuns(xcb_connection_t* xcb) {
  const xcb_atom_t check = QtX11::atom("_NET_SUPPORTING_WM_CHECK");
  const std::optional<xcb_window_t> named = supportingWindow(xcb, QtX11::root(), check);
  return named && supportingWindow(xcb, *named, check) == named;
}

// In the name of the latest shortcut press, which the manager weighs against the user's last input.
void askManagerToActivate(xcb_connection_t* xcb, xcb_window_t window) {
  const std::uint32_t pressTime = ShortcutPressTime::latest();
  if (pressTime != XCB_CURRENT_TIME) {
    xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, window, QtX11::atom("_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, 32, 1,
                        &pressTime);
  }
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = QtX11::atom("_NET_ACTIVE_WINDOW");
  message.data.data32[0] = focusFromPager;
  message.data.data32[1] = pressTime;
  xcb_send_event(xcb, 0, QtX11::root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
}

// The window most recently asked to take the keyboard. As on any desktop, the window brought forward last
// is the one a person types into: one asked for earlier that the server maps or exposes only afterwards
// must not take the keyboard from it, however late that comes (a loaded machine delays it by seconds).
QPointer<QWidget>& latestAsked() {
  static QPointer<QWidget> latest;
  return latest;
}

bool askedForSince(const QWidget& panel) {
  const QWidget* latest = latestAsked();
  return latest != nullptr && latest != &panel && latest->isVisible();
}

void askForKeyboard(QWidget& panel);

// Neither the server nor a manager gives the focus to a window that is not viewable yet; the first
// exposure says it is.
class FocusWhenExposed final : public QObject {
 public:
  explicit FocusWhenExposed(QWidget& panel) : QObject(panel.windowHandle()), panel_(&panel) {
    panel.windowHandle()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Expose && panel_ != nullptr && panel_->windowHandle()->isExposed()) {
      if (!askedForSince(*panel_)) askForKeyboard(*panel_);
      deleteLater();
    }
    return false;
  }

 private:
  QPointer<QWidget> panel_;
};

void askForKeyboard(QWidget& panel) {
  xcb_connection_t* xcb = QtX11::connection();
  if (!panel.isVisible()) return;
  const auto window = static_cast<xcb_window_t>(panel.winId());
  const XcbReply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(xcb, xcb_get_window_attributes(xcb, window), nullptr));
  if (attributes == nullptr) return;
  // A manager ignores a request for a window it has not mapped yet.
  if (attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
    new FocusWhenExposed(panel);
  } else if (attributes->override_redirect == 0 && windowManagerRuns(xcb)) {
    askManagerToActivate(xcb, window);
  } else {
    xcb_set_input_focus(xcb, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
  }
  xcb_flush(xcb);
}

}  // namespace

void giveKeyboard(QWidget& window) {
  if (QtX11::connection() == nullptr) {
    // Without X11 (the offscreen platform) Qt activates at once: nothing can arrive late.
    window.activateWindow();
    return;
  }
  latestAsked() = &window;
  askForKeyboard(window);
}

void showInFront(QWidget& window) {
  // On X11 Qt maps a window that leaves the minimised state again, which the manager takes as the request
  // to restore it.
  window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.show();
  window.raise();
}

void bringForward(QWidget& window) {
  showInFront(window);
  giveKeyboard(window);
}

}  // namespace quorvel
