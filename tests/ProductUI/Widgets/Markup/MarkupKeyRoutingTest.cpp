/*
 * Checks which key presses in an editor window go to the markup model, and which are left to text
 * fields, focus movement and shortcuts. Presses are simulated at the window handle, pass a filter
 * on the window that asks the routing, and end in a list of everything the routing offered; the
 * fixture's answer decides whether the press stops there or travels on. A second path skips the
 * event system: a global shortcut is offered to the active window through the same routing. The
 * last test checks that the key code tables behind that path agree in both directions.
 */
#include "ProductUI/Widgets/Markup/MarkupKeyRouting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QWidget>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "CaptureBar/Keys/KeyName.h"
#include "ProductUI/Widgets/Panels/KeyEventCodes.h"
#include "ProductUI/Widgets/Panels/WindowKeyFilter.h"
#include "ProductUI/Widgets/Shortcuts/ActiveWindowKeys.h"
#include "Support/Patience.h"

namespace quorvel {
namespace {

// A focusable widget that counts the presses it is handed, and lets them climb on.
class PressCounter final : public QWidget {
 public:
  PressCounter() { setFocusPolicy(Qt::StrongFocus); }
  int presses = 0;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    ++presses;
    // Ignoring the event lets Qt pass it to the parent widget, as it would for a widget with no
    // use for the key.
    event->ignore();
  }
};

enum class Focus { canvas, button, field };

using Reached = std::variant<std::monostate, MarkupKey, MarkupCommand>;

// An editor window: a button, a text field and a canvas, with the application's copy shortcut.
class MarkupKeyRoutingTest : public ::testing::Test {
 protected:
  // The layout makes the button, field and canvas children of the window, which then owns them.
  // The wait for activation matters because shortcuts and the active window lookup depend on it.
  MarkupKeyRoutingTest() {
    auto* layout = new QHBoxLayout(&window_);
    layout->addWidget(button_);
    layout->addWidget(field_);
    layout->addWidget(canvas_);
    QObject::connect(&copyShortcut_, &QShortcut::activated, [this] { ++shortcutsRun_; });
    routing_.onKey = [this](const MarkupKey& key) {
      // The offer is recorded before the answer is given, so a declined key shows up in the list
      // as well.
      reached_.emplace_back(key);
      return takes_;
    };
    routing_.onCommand = [this](MarkupCommand command) {
      reached_.emplace_back(command);
      return takes_;
    };
    // Tab depends on this answer: on the canvas it is a markup key, on a button it must stay free
    // to move the focus.
    routing_.canvasHasKeys = [this] { return window_.focusWidget() == canvas_; };
    new WindowKeyFilter(window_, [this](const QKeyEvent& event) { return routing_.route(event); });
    window_.show();
    window_.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window_, testing::patienceMs));
  }

  void focus(Focus focus) {
    QWidget* target = focus == Focus::canvas ? static_cast<QWidget*>(canvas_)
                      : focus == Focus::button ? static_cast<QWidget*>(button_)
                                               : static_cast<QWidget*>(field_);
    target->setFocus();
    ASSERT_EQ(window_.focusWidget(), target);
  }

  // A press and release through the window system's delivery, shortcut check included.
  void press(int key, Qt::KeyboardModifiers modifiers, bool repeat = false) {
    // The text argument is empty, so a character such as "a" has to be worked out from the key
    // code rather than from the event's text.
    QTest::simulateEvent(window_.windowHandle(), true, key, modifiers, {}, repeat);
    QTest::simulateEvent(window_.windowHandle(), false, key, modifiers, {}, repeat);
  }

  // Declared first and therefore destroyed last, after the shortcut that has it as parent.
  QWidget window_;
  QPushButton* button_ = new QPushButton("Button");
  QLineEdit* field_ = new QLineEdit;
  PressCounter* canvas_ = new PressCounter;
  QShortcut copyShortcut_{QKeySequence(Qt::CTRL | Qt::Key_C), &window_};
  int shortcutsRun_ = 0;
  MarkupKeyRouting routing_;
  // The answer both callbacks give: true takes the key, false lets it go on.
  bool takes_ = true;
  std::vector<Reached> reached_;
};

struct KeyRoute {
  const char* name;
  int key;
  Qt::KeyboardModifiers modifiers;
  bool repeat;
  Focus focus;
  // The empty alternative means that the routing offers nothing for the press.
  Reached reached;
};

TEST_F(MarkupKeyRoutingTest, RoutesEachKeyToTheModelItBelongsTo) {
  const Qt::KeyboardModifiers none;
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
  const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
  // Held arrows are offered again, but held letters and a held Ctrl+Z are not. Shift does not
  // change a letter, so Shift+A gives "a", while Alt or Super makes it no markup key. Super next
  // to Ctrl spoils a command, as in Ctrl+Super+Z. The keypad modifier does not count, so both
  // Enter keys act alike. In a text field even Escape and Ctrl+Z are left to the field.
  const std::vector<KeyRoute> routes = {
      {"Return", Qt::Key_Return, none, false, Focus::canvas, MarkupKey::confirm()},
      {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, false, Focus::button, MarkupKey::confirm()},
      {"Escape", Qt::Key_Escape, none, false, Focus::button, MarkupKey::escape()},
      {"Backspace", Qt::Key_Backspace, none, false, Focus::canvas, MarkupKey::deleteKey()},
      {"Delete", Qt::Key_Delete, none, false, Focus::canvas, MarkupKey::deleteKey()},
      {"Tab on the canvas", Qt::Key_Tab, none, false, Focus::canvas, MarkupKey::tab(false)},
      {"Shift+Tab on the canvas", Qt::Key_Backtab, shift, false, Focus::canvas, MarkupKey::tab(true)},
      {"Tab on a button", Qt::Key_Tab, none, false, Focus::button, {}},
      {"Shift+Left", Qt::Key_Left, shift, false, Focus::canvas, MarkupKey::arrow(MarkupDirection::left, true, false)},
      {"Alt+Up", Qt::Key_Up, Qt::AltModifier, false, Focus::canvas, MarkupKey::arrow(MarkupDirection::up, false, true)},
      {"held Right", Qt::Key_Right, none, true, Focus::canvas, MarkupKey::arrow(MarkupDirection::right, false, false)},
      {"Shift+A", Qt::Key_A, shift, false, Focus::canvas, MarkupKey::ofCharacter("a")},
      {"3", Qt::Key_3, none, false, Focus::button, MarkupKey::ofCharacter("3")},
      {"minus", Qt::Key_Minus, none, false, Focus::canvas, MarkupKey::ofCharacter("-")},
      {"held A", Qt::Key_A, none, true, Focus::canvas, {}},
      {"Alt+A", Qt::Key_A, Qt::AltModifier, false, Focus::canvas, {}},
      {"Super+A", Qt::Key_A, Qt::MetaModifier, false, Focus::canvas, {}},
      {"Ctrl+Z", Qt::Key_Z, ctrl, false, Focus::canvas, MarkupKey::undo()},
      {"Ctrl+Shift+Z", Qt::Key_Z, ctrl | shift, false, Focus::button, MarkupKey::redo()},
      {"held Ctrl+Z", Qt::Key_Z, ctrl, true, Focus::canvas, {}},
      {"Super+Z", Qt::Key_Z, Qt::MetaModifier, false, Focus::canvas, {}},
      {"Ctrl+Super+Z", Qt::Key_Z, ctrl | Qt::MetaModifier, false, Focus::canvas, {}},
      {"Ctrl+Return", Qt::Key_Return, ctrl, false, Focus::canvas, MarkupCommand::done},
      {"Ctrl+keypad Enter", Qt::Key_Enter, ctrl | Qt::KeypadModifier, false, Focus::canvas, MarkupCommand::done},
      {"Ctrl+C", Qt::Key_C, ctrl, false, Focus::button, MarkupCommand::copy},
      {"Ctrl+Shift+S", Qt::Key_S, ctrl | shift, false, Focus::canvas, MarkupCommand::saveCopy},
      {"Ctrl+=", Qt::Key_Equal, ctrl, false, Focus::canvas, MarkupCommand::zoomIn},
      {"Ctrl+Shift++", Qt::Key_Plus, ctrl | shift, false, Focus::canvas, MarkupCommand::zoomIn},
      {"Ctrl+-", Qt::Key_Minus, ctrl, false, Focus::canvas, MarkupCommand::zoomOut},
      {"Ctrl+9", Qt::Key_9, ctrl, false, Focus::canvas, MarkupCommand::zoomToFit},
      {"Ctrl+1", Qt::Key_1, ctrl, false, Focus::canvas, MarkupCommand::actualSize},
      {"Ctrl+Q", Qt::Key_Q, ctrl, false, Focus::canvas, {}},
      {"Escape in a text field", Qt::Key_Escape, none, false, Focus::field, {}},
      {"Ctrl+Z in a text field", Qt::Key_Z, ctrl, false, Focus::field, {}},
  };
  for (const KeyRoute& route : routes) {
    SCOPED_TRACE(route.name);
    focus(route.focus);
    reached_.clear();
    press(route.key, route.modifiers, route.repeat);
    // Comparing whole lists also catches a press that is offered twice, since one press and its
    // release may add one entry at most.
    const std::vector<Reached> expected =
        std::holds_alternative<std::monostate>(route.reached) ? std::vector<Reached>{} : std::vector{route.reached};
    EXPECT_EQ(reached_, expected);
  }
}

TEST_F(MarkupKeyRoutingTest, ATakenKeyReachesNothingElse) {
  focus(Focus::canvas);
  press(Qt::Key_C, Qt::ControlModifier);
  press(Qt::Key_V, {});
  // The repeat of a taken key is not offered again, yet it is swallowed too: the list ends with a
  // single "v" and the canvas counts no press.
  press(Qt::Key_V, {}, true);
  EXPECT_EQ(reached_, (std::vector<Reached>{MarkupCommand::copy, MarkupKey::ofCharacter("v")}));
  EXPECT_EQ(shortcutsRun_, 0);
  EXPECT_EQ(canvas_->presses, 0);
}

TEST_F(MarkupKeyRoutingTest, ADeclinedKeyGoesOnAfterOneOffer) {
  takes_ = false;
  focus(Focus::canvas);
  press(Qt::Key_C, Qt::ControlModifier);
  press(Qt::Key_V, {});
  EXPECT_EQ(reached_, (std::vector<Reached>{MarkupCommand::copy, MarkupKey::ofCharacter("v")}));
  // Qt matches shortcuts before it hands a press to a widget. The declined Ctrl+C therefore ends
  // in the copy shortcut, and the canvas counts only the V.
  EXPECT_EQ(shortcutsRun_, 1);
  EXPECT_EQ(canvas_->presses, 1);
}

TEST_F(MarkupKeyRoutingTest, HeldCtrlZUndoesOnce) {
  focus(Focus::canvas);
  press(Qt::Key_Z, Qt::ControlModifier);
  // Three presses of one hold give a single undo, so holding the keys cannot run back through the
  // whole history.
  press(Qt::Key_Z, Qt::ControlModifier, true);
  press(Qt::Key_Z, Qt::ControlModifier, true);
  EXPECT_EQ(reached_, std::vector<Reached>{MarkupKey::undo()});
}

TEST_F(MarkupKeyRoutingTest, TabOnAControlMovesTheFocus) {
  focus(Focus::button);
  press(Qt::Key_Tab, {});
  EXPECT_EQ(window_.focusWidget(), field_);
  EXPECT_TRUE(reached_.empty());
}

TEST_F(MarkupKeyRoutingTest, KeysOfAnotherWindowAreNotOffered) {
  QWidget other;
  auto* otherCanvas = new PressCounter;
  (new QHBoxLayout(&other))->addWidget(otherCanvas);
  other.show();
  otherCanvas->setFocus();
  // The press goes straight to the other window's handle. The filter belongs to the first window
  // alone, so the list stays empty and the other canvas gets the key.
  QTest::simulateEvent(other.windowHandle(), true, Qt::Key_V, {}, {}, false);
  EXPECT_TRUE(reached_.empty());
  EXPECT_EQ(otherCanvas->presses, 1);
}

// The window's readiness and the result are separate because a press that is never offered counts
// as not taken, even when the window would have said yes.
struct GlobalPress {
  const char* name;
  KeyCombination keys;
  Focus focus;
  bool windowTakes;
  bool taken;
  Reached reached;
};

// The global grab takes our shortcuts before the window sees them, so a press is offered to the active
// window first: the window in front wins when it has a command for the keys.
TEST_F(MarkupKeyRoutingTest, AGlobalShortcutPressedInTheActiveWindowRunsTheWindowsCommandFirst) {
  using Modifiers = KeyCombination::Modifiers;
  // The default search keys meet the editor's Ctrl+Shift+S, so Save Copy is offered. A declined
  // offer is still recorded but returns false, which leaves the global action free to run. The
  // capture bar's keys match no markup command, and the same S with Super in place of Ctrl does
  // not either.
  const std::vector<GlobalPress> presses = {
      {"search, Save Copy taken", KeyCombination::searchDefault, Focus::canvas, true, true, MarkupCommand::saveCopy},
      {"search from a button", KeyCombination::searchDefault, Focus::button, true, true, MarkupCommand::saveCopy},
      {"search, Save Copy declined", KeyCombination::searchDefault, Focus::canvas, false, false,
       MarkupCommand::saveCopy},
      {"search in a text field", KeyCombination::searchDefault, Focus::field, true, false, {}},
      {"capture, no command", KeyCombination::captureBarDefault, Focus::canvas, true, false, {}},
      {"Super+Shift+S is no Ctrl key", {KeyCombination::searchDefault.keyCode, Modifiers::command | Modifiers::shift},
       Focus::canvas, true, false, {}},
  };
  for (const GlobalPress& press : presses) {
    SCOPED_TRACE(press.name);
    focus(press.focus);
    takes_ = press.windowTakes;
    reached_.clear();
    // No key event is simulated here; the combination is offered directly to whichever window is
    // active.
    EXPECT_EQ(activeWindowTakesKeys(press.keys), press.taken);
    const std::vector<Reached> expected =
        std::holds_alternative<std::monostate>(press.reached) ? std::vector<Reached>{} : std::vector{press.reached};
    EXPECT_EQ(reached_, expected);
  }

  // With the answer back at true, a false result below can only mean that nothing was offered.
  takes_ = true;
  reached_.clear();
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other, testing::patienceMs));
  EXPECT_FALSE(activeWindowTakesKeys(KeyCombination::searchDefault)) << "a window of ours without key routing";
  // Both windows are hidden, so no window is active and there is nobody to ask.
  other.hide();
  window_.hide();
  EXPECT_FALSE(activeWindowTakesKeys(KeyCombination::searchDefault)) << "no window of ours holds the keyboard";
  EXPECT_TRUE(reached_.empty());
}

TEST(KeyEventCodes, AQtKeyOfACodeNamesThatCodeAgain) {
  EXPECT_EQ(qtKeyOfKeyCode(KeyCombination::searchDefault.keyCode), Qt::Key_S);
  EXPECT_EQ(qtKeyOfKeyCode(KeyCombination::captureBarDefault.keyCode), Qt::Key_5);
  EXPECT_EQ(qtKeyOfKeyCode(keyCode(NamedKey::print)), Qt::Key_Print);
  int named = 0;
  // Codes without a Qt key are skipped. Each of the others must survive the round trip from code
  // to Qt key and back, or a shortcut could be matched under a different code than the one it was
  // stored with.
  for (std::uint32_t code = 0; code < 0x80; ++code) {
    const std::optional<int> key = qtKeyOfKeyCode(code);
    if (!key) continue;
    ++named;
    EXPECT_EQ(keyCodeOfKeyEvent(QKeyEvent(QEvent::KeyPress, *key, {})), code) << code;
  }
  // Keeps the loop from passing on an almost empty table. Letters and digits come to 36, so more
  // than 40 needs other keys as well.
  EXPECT_GT(named, 40) << "letters, digits and punctuation";
  EXPECT_EQ(qtKeyOfKeyCode(0xFFFF), std::nullopt);
}

}  // namespace
}  // namespace quorvel
