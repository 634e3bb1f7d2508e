#pragma once
// A person's keyboard and pointer on a test display, through XTest: a press goes wherever the X server
// hands a real one (a grab before the focused window, the window under the pointer). Each of these
// returns when the server has handled what it sent, except fakeKey, which only queues its event for a
// sequence of keys the caller sends at once.
#include <cstdint>

#include "Support/X11/TestClient.h"

namespace quorvel::testing {

// Keycodes of the X server's default keyboard.
constexpr std::uint8_t controlKeycode = 37;
constexpr std::uint8_t shiftKeycode = 50;

// A press or a release (XCB_KEY_PRESS, XCB_KEY_RELEASE) of a key, queued until the client's next sync().
void fakeKey(TestClient& client, std::uint8_t type, std::uint8_t keycode);

void tapKey(TestClient& client, std::uint8_t keycode);
// The key with Ctrl and Shift held, as a shortcut is typed.
void tapWithControlShift(TestClient& client, std::uint8_t keycode);

// To a point of the root window.
void movePointer(TestClient& client, int x, int y);
// A drag is a press, moves and a release, each sent once the test has seen what the one before did.
void pressButton(TestClient& client, std::uint8_t button = 1);
void releaseButton(TestClient& client, std::uint8_t button = 1);
// The pointer to the point, then a press and a release there.
void click(TestClient& client, int x, int y, std::uint8_t button = 1);

}  // namespace quorvel::testing
