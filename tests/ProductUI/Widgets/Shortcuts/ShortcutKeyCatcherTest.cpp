// The shortcut key catcher: which presses become combinations, which cancel and which do nothing; the
// window's own shortcuts not firing; and one cancel for each way of losing the keyboard.
#include "ProductUI/Widgets/Shortcuts/ShortcutKeyCatcher.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <optional>
#include <string>
#include <vector>

namespace quorvel {
namespace {

using Modifiers = KeyCombination::Modifiers;

// Each test gets a fresh window holding a line edit, which serves as another place for the focus
// to go, and a catcher whose callbacks are recorded in combinations and cancels. Tests may delete
// and replace the catcher themselves.
class ShortcutKeyCatcherTest : public ::testing::Test {
 protected:
  ShortcutKeyCatcherTest() {
    auto* column = new QVBoxLayout(&window);
    other = new QLineEdit(&window);
    column->addWidget(other);
    catcher = makeCatcher();
    window.show();
    // A child gets the keyboard focus only while its window is active. The turn of the event loop
    // that follows also lets the catcher take the focus, which it does not do on construction.
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
  }

  ShortcutKeyCatcher* makeCatcher() {
    auto* made = new ShortcutKeyCatcher(&window);
    made->onCombination = [this](const KeyCombination& combination) { combinations.push_back(combination); };
    made->onCancel = [this] { ++cancels; };
    made->show();
    return made;
  }

  // sendEvent delivers straight to the catcher and returns once it is handled, so the outcome can
  // be checked at once. It bypasses the window's shortcut handling, which is why the shortcut test
  // uses QTest::keyClick instead.
  void press(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(catcher, &event);
  }

  QWidget window;
  QLineEdit* other = nullptr;
  ShortcutKeyCatcher* catcher = nullptr;
  std::vector<KeyCombination> combinations;
  int cancels = 0;
};

TEST_F(ShortcutKeyCatcherTest, takesTheKeyboardOnTheNextTurn) {
  // The constructor has already run the event loop, so its catcher has the focus by now; only a
  // new one can be seen before its first turn.
  delete catcher;
  catcher = makeCatcher();
  EXPECT_FALSE(catcher->hasFocus());
  QApplication::processEvents();
  EXPECT_TRUE(catcher->hasFocus());
}

TEST_F(ShortcutKeyCatcherTest, pressesTurnIntoCombinationsOrACancel) {
  struct KeyCase {
    std::string name;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool autoRepeat;
    std::optional<KeyCombination> combination;
    int cancels;
  };
  // Both outcomes are checked for every row, so a combination must not also cancel. Super and Alt
  // become command and option, and a modifier pressed by itself yields nothing.
  const std::vector<KeyCase> cases{
      {"Escape alone cancels", Qt::Key_Escape, Qt::NoModifier, false, std::nullopt, 1},
      {"Shift+Escape is a combination", Qt::Key_Escape, Qt::ShiftModifier, false, KeyCombination{53, Modifiers::shift},
       0},
      {"Ctrl+Q", Qt::Key_Q, Qt::ControlModifier, false, KeyCombination{12, Modifiers::control}, 0},
      {"Tab alone", Qt::Key_Tab, Qt::NoModifier, false, KeyCombination{48, {}}, 0},
      {"a plain letter", Qt::Key_D, Qt::NoModifier, false, KeyCombination{2, {}}, 0},
      {"Super+Alt+X", Qt::Key_X, Qt::MetaModifier | Qt::AltModifier, false,
       KeyCombination{7, Modifiers::command | Modifiers::option}, 0},
      {"the keypad flag does not count", Qt::Key_5, Qt::ControlModifier | Qt::KeypadModifier, false,
       KeyCombination{23, Modifiers::control}, 0},
      {"a held key repeats nothing", Qt::Key_A, Qt::ControlModifier, true, std::nullopt, 0},
      {"Shift alone", Qt::Key_Shift, Qt::ShiftModifier, false, std::nullopt, 0},
      {"Super alone", Qt::Key_Meta, Qt::MetaModifier, false, std::nullopt, 0},
      {"Caps Lock", Qt::Key_CapsLock, Qt::NoModifier, false, std::nullopt, 0},
  };
  for (const KeyCase& each : cases) {
    // One catcher serves all the rows, so the records are cleared each time. The first row cancels
    // and later rows still expect combinations: a cancel by Escape does not stop the catcher from
    // reporting.
    combinations.clear();
    cancels = 0;
    press(each.key, each.modifiers, each.autoRepeat);
    EXPECT_EQ(combinations,
              each.combination ? std::vector<KeyCombination>{*each.combination} : std::vector<KeyCombination>{})
        << each.name;
    EXPECT_EQ(cancels, each.cancels) << each.name;
  }
}

TEST_F(ShortcutKeyCatcherTest, theWindowsShortcutsDoNotFire) {
  QApplication::processEvents();
  // The shortcut check means something only if the keys go to a catcher that holds the focus.
  ASSERT_TRUE(catcher->hasFocus());
  QAction quit(&window);
  quit.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  window.addAction(&quit);
  int quits = 0;
  QObject::connect(&quit, &QAction::triggered, [&] { ++quits; });
  // Unlike press(), keyClick offers the key as a shortcut override first, as real typing does, so
  // the catcher has to claim Ctrl+Q before the window's action can fire.
  QTest::keyClick(catcher, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(quits, 0);
  EXPECT_EQ(combinations, (std::vector<KeyCombination>{{12, Modifiers::control}}));
  QTest::keyClick(catcher, Qt::Key_Tab);
  EXPECT_TRUE(catcher->hasFocus()) << "Tab is recorded, not a move to the next control";
  EXPECT_EQ(combinations.size(), 2u);
}

TEST_F(ShortcutKeyCatcherTest, eachWayOfLosingTheKeyboardCancelsOnce) {
  // The second way sends the event to the window and the third emits the application's signal by
  // hand, so the catcher has to watch both besides its own focus.
  const std::vector<std::pair<std::string, std::function<void()>>> ways{
      {"another control", [this] { other->setFocus(Qt::MouseFocusReason); }},
      {"the window",
       [this] {
         QEvent deactivate(QEvent::WindowDeactivate);
         QApplication::sendEvent(&window, &deactivate);
       }},
      {"the application", [] { qGuiApp->applicationStateChanged(Qt::ApplicationInactive); }},
  };
  for (const auto& [name, lose] : ways) {
    delete catcher;
    // Deleting a catcher that has not cancelled yet queues a cancel. It is delivered here, before
    // the counter is reset, or it would be counted against the next catcher.
    QApplication::processEvents();
    catcher = makeCatcher();
    QApplication::processEvents();
    cancels = 0;
    lose();
    EXPECT_EQ(cancels, 0) << name << ": not within the call";
    QApplication::processEvents();
    EXPECT_EQ(cancels, 1) << name;
    // A second loss and then the deletion must add nothing to the count, which stays at 1 even
    // after the queue has run.
    lose();
    delete catcher;
    // Cleared so that the delete at the start of the next round does nothing.
    catcher = nullptr;
    QApplication::processEvents();
    EXPECT_EQ(cancels, 1) << name << ": a catcher gives up once";
  }
  catcher = makeCatcher();
}

TEST_F(ShortcutKeyCatcherTest, goingAwayAfterASuccessSendsOneHarmlessCancel) {
  QApplication::processEvents();
  // Reporting a combination does not count as finishing: the deletion still queues a cancel, which
  // arrives one turn later. Code that has already accepted the combination must therefore expect
  // onCancel afterwards.
  press(Qt::Key_X, Qt::ControlModifier | Qt::AltModifier);
  delete catcher;
  catcher = nullptr;
  EXPECT_EQ(cancels, 0);
  QApplication::processEvents();
  EXPECT_EQ(cancels, 1) << "sent from the application, the catcher being gone";
  catcher = makeCatcher();
}

}  // namespace
}  // namespace quorvel
