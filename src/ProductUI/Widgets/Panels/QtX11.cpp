/*
 * Answers questions about the X server over the connection Qt already holds. The other functions
 * start from connection() and give 0 when it is null; root() also uses screenNumber() to choose
 * among the server's screens.
 */
#include "ProductUI/Widgets/Panels/QtX11.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <map>
#include <string>

#include "QuorvelCore/Desktop/XcbReply.h"

namespace quorvel::QtX11 {

xcb_connection_t* connection() {
  const auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

// Qt connects to $DISPLAY, whose screen part names the X screen.
int screenNumber() {
  if (connection() == nullptr) return 0;
  char* host = nullptr;
  int display = 0;
  int screen = 0;
  // A null name makes xcb read DISPLAY itself: ":0.1" gives screen 1. The host string is allocated
  // by the call, so it is freed here.
  const int parsed = xcb_parse_display(nullptr, &host, &display, &screen);
  std::free(host);
  return parsed != 0 ? screen : 0;
}

std::uint32_t root() {
  xcb_connection_t* xcb = connection();
  if (xcb == nullptr) return 0;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(xcb));
  // Stops at the last screen if the number is too high: number 5 with two screens takes one step.
  for (int skipped = screenNumber(); skipped > 0 && screens.rem > 1; --skipped) xcb_screen_next(&screens);
  return screens.rem > 0 ? screens.data->root : 0;
}

// Atoms last as long as the server, and the application keeps one connection for its run.
std::uint32_t atom(std::string_view name) {
  xcb_connection_t* xcb = connection();
  if (xcb == nullptr) return 0;
  static std::map<std::string, std::uint32_t, std::less<>> interned;
  if (const auto found = interned.find(name); found != interned.end()) return found->second;
  const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      xcb, xcb_intern_atom(xcb, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
  // A failure is not stored, so the next call asks again.
  if (reply == nullptr) return 0;
  interned.emplace(name, reply->atom);
  return reply->atom;
}

}  // namespace quorvel::QtX11
