/*
 * Feeds key, button and pointer events to the X server through XTest. The fake helpers each queue
 * one request, and the functions built on them end with a sync(), so their effect has reached the
 * server when they return. The server takes one client's requests in order, which is what makes
 * the sequences here reliable.
 */
#include "Support/X11/XTestInput.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace quorvel::testing {
namespace {

void fakeButton(TestClient& client, std::uint8_t type, std::uint8_t button) {
  xcb_test_fake_input(client.xcb(), type, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

void fakeMotion(TestClient& client, int x, int y) {
  // For motion, the detail 0 means that the coordinates are absolute on the given root.
  xcb_test_fake_input(client.xcb(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, client.root(), static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), 0);
}

}  // namespace

void fakeKey(TestClient& client, std::uint8_t type, std::uint8_t keycode) {
  xcb_test_fake_input(client.xcb(), type, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

void tapKey(TestClient& client, std::uint8_t keycode) {
  fakeKey(client, XCB_KEY_PRESS, keycode);
  fakeKey(client, XCB_KEY_RELEASE, keycode);
  client.sync();
}

void tapWithControlShift(TestClient& client, std::uint8_t keycode) {
  fakeKey(client, XCB_KEY_PRESS, controlKeycode);
  fakeKey(client, XCB_KEY_PRESS, shiftKeycode);
  // tapKey() syncs while both modifiers are still down; their releases follow in reverse order and
  // need the sync below.
  tapKey(client, keycode);
  fakeKey(client, XCB_KEY_RELEASE, shiftKeycode);
  fakeKey(client, XCB_KEY_RELEASE, controlKeycode);
  client.sync();
}

void movePointer(TestClient& client, int x, int y) {
  fakeMotion(client, x, y);
  client.sync();
}

void pressButton(TestClient& client, std::uint8_t button) {
  fakeButton(client, XCB_BUTTON_PRESS, button);
  client.sync();
}

void releaseButton(TestClient& client, std::uint8_t button) {
  fakeButton(client, XCB_BUTTON_RELEASE, button);
  client.sync();
}

void click(TestClient& client, int x, int y, std::uint8_t button) {
  // The motion is queued first, so the press already lands at the new point without a sync between
  // them.
  fakeMotion(client, x, y);
  fakeButton(client, XCB_BUTTON_PRESS, button);
  fakeButton(client, XCB_BUTTON_RELEASE, button);
  client.sync();
}

}  // namespace quorvel::testing
