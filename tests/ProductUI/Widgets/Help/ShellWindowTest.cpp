// The shell window's keys as a person presses and holds them: offered before the focused field, held keys
// once or at every repeat, declined keys and keys without a handler reaching the field; and its close
// button asking instead of closing.
#include "ProductUI/Widgets/Help/ShellWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWindow>

#include <string>
#include <vector>

namespace quorvel {
namespace {

// A search field that notes the keys it receives.
class NotingField final : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  std::vector<int> keys;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    keys.push_back(event->key());
    QLineEdit::keyPressEvent(event);
  }
};

class ShellWindowTest : public ::testing::Test {
 protected:
  ShellWindowTest() {
    auto* layout = new QVBoxLayout(&window);
    field = new NotingField(&window);
    layout->addWidget(field);
    field->setFocus();
    window.onKey = [this](ShellWindowKey key) {
      offered.push_back(key);
      return takes;
    };
  }

  // A press and `repeats` more as the held key repeats; Qt runs each press's shortcut check first.
  void hold(int key, Qt::KeyboardModifiers modifiers, int repeats = 0) {
    for (int press = 0; press <= repeats; ++press) {
      QKeyEvent down(QEvent::KeyPress, key, modifiers, QString(), press > 0);
      down.setTimestamp(++timestamp_);
      QApplication::sendEvent(field, &down);
    }
  }

  ShellWindow window;
  NotingField* field = nullptr;
  std::vector<ShellWindowKey> offered;
  bool takes = true;

 private:
  quint64 timestamp_ = 0;
};

TEST_F(ShellWindowTest, HeldKeysReachTheHandlerOnceExceptTheArrows) {
  struct Case {
    std::string name;
    int key;
    Qt::KeyboardModifiers modifiers;
    std::vector<ShellWindowKey> offered;
  };
  const std::vector<Case> cases{
      {"Return", Qt::Key_Return, Qt::NoModifier, {ShellWindowKey::confirm}},
      {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, {ShellWindowKey::confirm}},
      {"Escape", Qt::Key_Escape, Qt::NoModifier, {ShellWindowKey::escape}},
      {"Ctrl+F", Qt::Key_F, Qt::ControlModifier, {ShellWindowKey::find}},
      {"Ctrl+Shift+F", Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier, {ShellWindowKey::find}},
      {"Shift+Return", Qt::Key_Return, Qt::ShiftModifier, {ShellWindowKey::confirm}},
      {"down", Qt::Key_Down, Qt::NoModifier, {ShellWindowKey::down, ShellWindowKey::down, ShellWindowKey::down}},
      {"left", Qt::Key_Left, Qt::NoModifier, {ShellWindowKey::left, ShellWindowKey::left, ShellWindowKey::left}},
  };
  for (const auto& [name, key, modifiers, expected] : cases) {
    SCOPED_TRACE(name);
    offered.clear();
    field->keys.clear();
    hold(key, modifiers, 2);
    EXPECT_EQ(offered, expected);
    EXPECT_TRUE(field->keys.empty());
  }
}

TEST_F(ShellWindowTest, OtherKeysDeclinedKeysAndKeysWithoutHandlerReachTheField) {
  struct Case {
    std::string name;
    int key;
    Qt::KeyboardModifiers modifiers;
  };
  const std::vector<Case> others{
      {"Alt+Return", Qt::Key_Return, Qt::AltModifier},
      {"Super+Escape", Qt::Key_Escape, Qt::MetaModifier},
      {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier},
      {"a letter", Qt::Key_A, Qt::NoModifier},
  };
  for (const auto& [name, key, modifiers] : others) {
    SCOPED_TRACE(name);
    field->keys.clear();
    hold(key, modifiers);
    EXPECT_TRUE(offered.empty());
    EXPECT_EQ(field->keys, std::vector<int>{key});
  }

  takes = false;
  field->keys.clear();
  hold(Qt::Key_Escape, Qt::NoModifier);
  EXPECT_EQ(offered, std::vector<ShellWindowKey>{ShellWindowKey::escape});
  EXPECT_EQ(field->keys, std::vector<int>{Qt::Key_Escape});

  window.onKey = nullptr;
  field->keys.clear();
  hold(Qt::Key_Escape, Qt::NoModifier);
  hold(Qt::Key_Up, Qt::NoModifier);
  EXPECT_EQ(field->keys, (std::vector<int>{Qt::Key_Escape, Qt::Key_Up}));
}

TEST_F(ShellWindowTest, CloseButtonAsksTheOwnerAndTheWindowStaysUntilTheApplicationClosesIt) {
  window.show();
  int asked = 0;
  window.onCloseRequest = [&asked] { ++asked; };
  // As the desktop asks a window to close: at the window, not the widget.
  QCloseEvent byDesktop;
  QApplication::sendEvent(window.windowHandle(), &byDesktop);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(window.isVisible());
  // As the application closes its windows when it quits.
  EXPECT_TRUE(window.close());
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace quorvel
