// The bar's panel hands key presses to its handler first: which presses become capture keys, which
// repeats are dropped, and which presses go on to the controls.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

#include <optional>
#include <string>
#include <vector>

#include "ProductUI/Widgets/CaptureBar/CaptureKeyEvents.h"
#include "ProductUI/Widgets/CaptureBar/CapturePanels.h"

namespace quorvel {
namespace {

using Direction = AreaSelection::Direction;

// The events carry no text, so a letter or digit has to be read from the key code. Shift leaves a
// letter as it is but is passed on with an arrow. Alt is also passed on with an arrow, but keeps a
// letter from becoming a capture key. Ctrl and Super rule out the tested keys, even Return.
TEST(CaptureKeyEvents, ReadsNamedKeysByKeyAndOthersByTheirLetter) {
  struct Case {
    std::string name;
    int key;
    Qt::KeyboardModifiers modifiers;
    std::optional<CaptureKey> expected;
  };
  const std::vector<Case> cases{
      {"letter", Qt::Key_W, Qt::NoModifier, CaptureKey::ofCharacter("w")},
      {"shifted letter", Qt::Key_W, Qt::ShiftModifier, CaptureKey::ofCharacter("w")},
      {"digit", Qt::Key_2, Qt::NoModifier, CaptureKey::ofCharacter("2")},
      {"return", Qt::Key_Return, Qt::NoModifier, CaptureKey::confirm()},
      {"keypad enter", Qt::Key_Enter, Qt::KeypadModifier, CaptureKey::confirm()},
      {"escape", Qt::Key_Escape, Qt::NoModifier, CaptureKey::escape()},
      {"shifted arrow", Qt::Key_Left, Qt::ShiftModifier, CaptureKey::arrow(Direction::left, true, false)},
      {"arrow with Alt", Qt::Key_Up, Qt::AltModifier, CaptureKey::arrow(Direction::up, false, true)},
      {"letter with Alt", Qt::Key_A, Qt::AltModifier, std::nullopt},
      {"Ctrl", Qt::Key_A, Qt::ControlModifier, std::nullopt},
      {"Super", Qt::Key_Return, Qt::MetaModifier, std::nullopt},
      {"a key that types no letter", Qt::Key_Space, Qt::NoModifier, std::nullopt},
      {"an unknown key", 0x01FFFFFF, Qt::NoModifier, std::nullopt},
  };
  for (const Case& typed : cases) {
    SCOPED_TRACE(typed.name);
    const QKeyEvent event(QEvent::KeyPress, typed.key, typed.modifiers);
    EXPECT_EQ(captureKey(event), typed.expected);
  }
}

TEST(CaptureBarPanel, HandsPressesToItsHandlerAndDropsRepeatsOfAllButArrows) {
  CaptureBarPanel panel;
  std::vector<CaptureKey> handled;
  // The handler below returns this by reference capture, so the test can switch from taking
  // presses to refusing them without setting a new handler.
  bool answer = true;
  const auto press = [&](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), repeat);
    // A new key event starts out accepted. Clearing that first means that a true result can only
    // come from somebody taking the press.
    event.setAccepted(false);
    // Sent to the panel's window and not to a widget, because that is where key presses arrive
    // before they are passed on to the controls.
    QCoreApplication::sendEvent(panel.windowHandle(), &event);
    return event.isAccepted();
  };
  // Without a handler every press takes its usual way.
  EXPECT_FALSE(press(Qt::Key_A));

  panel.onKey = [&](const CaptureKey& key) {
    handled.push_back(key);
    return answer;
  };
  EXPECT_TRUE(press(Qt::Key_A));
  // Held keys: the repeats of the letter, Return and Escape must not reach the handler, so that
  // one long press acts once. Both repeats of the arrow do reach it.
  press(Qt::Key_A, Qt::NoModifier, true);
  press(Qt::Key_Return, Qt::NoModifier, true);
  press(Qt::Key_Escape, Qt::NoModifier, true);
  press(Qt::Key_Right, Qt::NoModifier, true);
  press(Qt::Key_Right, Qt::NoModifier, true);
  // With Ctrl the press is no capture key at all, so the handler is not asked. The list below
  // therefore holds one "a" and two arrows.
  press(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(handled,
            (std::vector<CaptureKey>{CaptureKey::ofCharacter("a"), CaptureKey::arrow(Direction::right, false, false),
                                     CaptureKey::arrow(Direction::right, false, false)}));

  answer = false;
  handled.clear();
  // The handler sees the press but refuses it, so the event stays unaccepted and can go on to the
  // controls.
  EXPECT_FALSE(press(Qt::Key_W));
  EXPECT_EQ(handled, std::vector<CaptureKey>{CaptureKey::ofCharacter("w")});
}

}  // namespace
}  // namespace quorvel
