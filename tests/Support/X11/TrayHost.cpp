/*
 * Plays the system tray for the tests: the constructor puts up a window that owns the tray
 * selection and announces it, and serve() works through the X events that have arrived since. An
 * icon that asks to dock is moved into that window, sized to a square and told that it is
 * embedded. The order of icons_ decides where each icon stands, both when serve() lays them out
 * and when place() answers. Requests are read only inside serve(), so a test calls it after the
 * icon has asked and before it asks for the icon's place.
 */
#include "Support/X11/TrayHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace quorvel::testing {
namespace {

// The tray's opcode that asks it to dock the window it names.
constexpr std::uint32_t requestDock = 0;
// The XEmbed message that tells a window it is embedded; an icon shows itself only then.
constexpr std::uint32_t embeddedNotify = 0;

}  // namespace

TrayHost::TrayHost(TestClient& client, const PixelRect& strip)
    : client_(client), strip_(strip), opcode_(client.atom("_NET_SYSTEM_TRAY_OPCODE")) {
  window_ = client_.create({.rect = strip, .colour = 0x303030, .overrideRedirect = true});
  // Docked icons become children of this window, and this mask is what reports their destruction
  // to serve().
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(client_.xcb(), window_, XCB_CW_EVENT_MASK, &mask);
  const xcb_atom_t selection = client_.atom("_NET_SYSTEM_TRAY_S0");
  // Ownership comes before the announcement, because a program that hears MANAGER looks up the
  // owner to send its request to.
  xcb_set_selection_owner(client_.xcb(), window_, selection, XCB_CURRENT_TIME);
  // Programs that are already waiting for a tray learn of this one from the announcement.
  const xcb_client_message_event_t manager =
      clientMessage(client_.root(), client_.atom("MANAGER"), {XCB_CURRENT_TIME, selection, window_});
  xcb_send_event(client_.xcb(), 0, client_.root(), XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&manager));
  client_.sync();
}

TrayHost::~TrayHost() {
  xcb_destroy_window(client_.xcb(), window_);
  client_.sync();
}

const std::vector<xcb_window_t>& TrayHost::serve() {
  xcb_connection_t* xcb = client_.xcb();
  while (xcb_generic_event_t* event = xcb_poll_for_event(xcb)) {
    const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> held(event, &std::free);
    // The mask drops the top bit, which the server sets on events that a client sent, as dock
    // requests are.
    if ((event->response_type & 0x7F) == XCB_DESTROY_NOTIFY) {
      // A program may remake its icon's window, as Qt does while it sets the icon up.
      std::erase(icons_, reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
      // Closes the gap so that index and place agree again: at height 24, icons left at 24 and 48
      // move to 0 and 24.
      for (std::size_t slot = 0; slot < icons_.size(); ++slot) {
        const auto left = static_cast<std::uint32_t>(slot * static_cast<std::size_t>(strip_.height));
        xcb_configure_window(xcb, icons_[slot], XCB_CONFIG_WINDOW_X, &left);
      }
      continue;
    }
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) continue;
    const auto* request = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (request->type != opcode_ || request->data.data32[1] != requestDock) continue;
    const xcb_window_t icon = request->data.data32[2];
    // A repeated request must not give the same icon a second slot.
    if (std::find(icons_.begin(), icons_.end(), icon) != icons_.end()) continue;
    const auto side = static_cast<std::uint32_t>(strip_.height);
    const auto left = static_cast<std::int16_t>(icons_.size() * side);
    xcb_reparent_window(xcb, icon, window_, left, 0);
    const std::uint32_t size[] = {side, side};
    xcb_configure_window(xcb, icon, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    const xcb_client_message_event_t embedded =
        clientMessage(icon, client_.atom("_XEMBED"), {XCB_CURRENT_TIME, embeddedNotify, 0, window_});
    xcb_send_event(xcb, 0, icon, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&embedded));
    icons_.push_back(icon);
  }
  client_.sync();
  return icons_;
}

PixelRect TrayHost::place(xcb_window_t icon) const {
  const auto at = std::find(icons_.begin(), icons_.end(), icon);
  EXPECT_NE(at, icons_.end()) << "window " << icon << " is not docked";
  // With a strip at x 100 and height 24, the third icon is at 100 + 2 * 24 = 148.
  return {strip_.x + (at - icons_.begin()) * strip_.height, strip_.y, strip_.height, strip_.height};
}

}  // namespace quorvel::testing
