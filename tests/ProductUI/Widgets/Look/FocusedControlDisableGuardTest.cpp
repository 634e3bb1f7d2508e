/*
 * Checks that disabling a control which holds the focus waits until the event loop next runs,
 * while other requests act at once. The fixture shows a window with two line edits and an editable
 * combo box, focuses the first field and counts its enabled changes. The tests make their requests
 * through the guard and then call processEvents, which stands for the next turn, so an expectation
 * placed before that call sees the state within the same turn.
 */
#include "ProductUI/Widgets/Look/FocusedControlDisableGuard.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

namespace quorvel {
namespace {

// Counts how often a control's enabled state really changed.
class EnabledChanges final : public QObject {
 public:
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    // Qt sends EnabledChange only when the state flips, so a repeated setEnabled with the same
    // value adds nothing here.
    if (event->type() == QEvent::EnabledChange) ++count;
    return false;
  }
};

class FocusedControlDisableGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FocusedControlDisableGuard::install();
    FocusedControlDisableGuard::install();
    auto* layout = new QVBoxLayout(&window);
    // The controls start without a parent. Adding them to the window's layout makes the window
    // their owner, so nothing else has to delete them.
    layout->addWidget(field);
    layout->addWidget(other);
    layout->addWidget(combo);
    combo->setEditable(true);
    window.show();
    field->setFocus();
    field->installEventFilter(&changes);
  }

  QWidget window;
  QLineEdit* field = new QLineEdit;
  QLineEdit* other = new QLineEdit;
  QComboBox* combo = new QComboBox;
  EnabledChanges changes;
};

TEST_F(FocusedControlDisableGuardTest, DefersTheDisableOfAFocusedControlToTheNextTurn) {
  ASSERT_TRUE(FocusedControlDisableGuard::isInstalled());
  FocusedControlDisableGuard::setEnabled(field, false);
  EXPECT_TRUE(field->isEnabled());
  QCoreApplication::processEvents();
  EXPECT_FALSE(field->isEnabled());
  EXPECT_EQ(changes.count, 1);
}

TEST_F(FocusedControlDisableGuardTest, KeepsAControlDisabledAndEnabledInOneTurnEnabledAndFocused) {
  FocusedControlDisableGuard::setEnabled(field, false);
  FocusedControlDisableGuard::setEnabled(field, true);
  QCoreApplication::processEvents();
  EXPECT_TRUE(field->isEnabled());
  // The window's own focusWidget() is asked because hasFocus() would also need the window to be
  // active.
  EXPECT_EQ(window.focusWidget(), field);
  // A count of 0 tells a cancelled disable from one that was carried out and then undone, which
  // would count 2.
  EXPECT_EQ(changes.count, 0);
}

TEST_F(FocusedControlDisableGuardTest, CarriesOutTwoDisablesInOneTurnOnce) {
  FocusedControlDisableGuard::setEnabled(field, false);
  FocusedControlDisableGuard::setEnabled(field, false);
  EXPECT_TRUE(field->isEnabled());
  QCoreApplication::processEvents();
  EXPECT_FALSE(field->isEnabled());
  EXPECT_EQ(changes.count, 1);
}

TEST_F(FocusedControlDisableGuardTest, DefersForTheEditorOfAnEditableComboBox) {
  combo->lineEdit()->setFocus();
  ASSERT_TRUE(FocusedControlDisableGuard::holdsFocus(combo));
  FocusedControlDisableGuard::setEnabled(combo, false);
  EXPECT_TRUE(combo->isEnabled());
  QCoreApplication::processEvents();
  EXPECT_FALSE(combo->isEnabled());
}

TEST_F(FocusedControlDisableGuardTest, ActsAtOnceOnEveryOtherControlAndOnEveryEnable) {
  QWidget alone;
  struct Case {
    const char* name;
    std::function<QWidget*()> control;
    bool enabledBefore;
    bool requested;
  };
  const Case cases[] = {
      {"unfocused", [&] { return other; }, true, false},
      {"in no window", [&] { return &alone; }, true, false},
      {"already disabled", [&] { return field; }, false, false},
      {"enable", [&] { return field; }, false, true},
  };
  for (const Case& c : cases) {
    QWidget* control = c.control();
    control->setEnabled(c.enabledBefore);
    if (control == field) field->setFocus();
    FocusedControlDisableGuard::setEnabled(control, c.requested);
    EXPECT_EQ(control->isEnabled(), c.requested) << c.name;
    // The state is checked again after a turn, so a disable wrongly queued for later would show up
    // as well.
    QCoreApplication::processEvents();
    EXPECT_EQ(control->isEnabled(), c.requested) << c.name;
  }
}

TEST_F(FocusedControlDisableGuardTest, DropsThePendingDisableOfAControlDeletedFirst) {
  QPointer<QLineEdit> doomed = field;
  FocusedControlDisableGuard::setEnabled(field, false);
  // Deleting a child also takes it out of its parent, so the window does not delete it a second
  // time.
  delete field;
  QCoreApplication::processEvents();
  EXPECT_TRUE(doomed.isNull());
  EXPECT_TRUE(other->isEnabled());
}

}  // namespace
}  // namespace quorvel
