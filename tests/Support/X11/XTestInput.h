#pragma once
// The person's keyboard on a test display, through XTest: a key goes wherever the X server hands a
// real press (a grab before the focused window), and is sent before these return.
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdint>

#include "Support/X11/TestClient.h"

namespace quorvel::testing {

// Keycodes of the X server's default keyboard.
constexpr std::uint8_t controlKeycode = 37;
constexpr std::uint8_t shiftKeycode = 50;

inline void fakeKey(TestClient& client, std::uint8_t type, std::uint8_t keycode) {
  xcb_test_fake_input(client.xcb(), type, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

inline void tapKey(TestClient& client, std::uint8_t keycode) {
  fakeKey(client, XCB_KEY_PRESS, keycode);
  fakeKey(client, XCB_KEY_RELEASE, keycode);
  client.sync();
}

// The key with Ctrl and Shift held, as a shortcut is typed.
inline void tapWithControlShift(TestClient& client, std::uint8_t keycode) {
  fakeKey(client, XCB_KEY_PRESS, controlKeycode);
  fakeKey(client, XCB_KEY_PRESS, shiftKeycode);
  tapKey(client, keycode);
  fakeKey(client, XCB_KEY_RELEASE, shiftKeycode);
  fakeKey(client, XCB_KEY_RELEASE, controlKeycode);
  client.sync();
}

}  // namespace quorvel::testing
