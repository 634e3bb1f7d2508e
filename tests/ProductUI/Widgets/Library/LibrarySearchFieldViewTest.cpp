// The search field: its echo, its edge-triggered focus requests, its four keys and its blur.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QTest>

#include "ProductUI/Widgets/Library/LibrarySearchFieldView.h"

namespace quorvel {
namespace {

// Puts the search field and a plain line edit into one shown window and records what each of the
// field's six callbacks reports. The other edit takes the focus at the end of the constructor, so
// a test starts with the search field unfocused. Both edits are children of the window, which
// deletes them.
class LibrarySearchFieldFixture : public ::testing::Test {
 protected:
  LibrarySearchFieldFixture() {
    LibrarySearchFieldView::Actions actions;
    actions.onFocus = [this] { ++focused; };
    actions.onBlur = [this] { ++blurred; };
    actions.onChange = [this](const QString& text) { changes.push_back(text); };
    actions.onMove = [this](int step) { moves.push_back(step); };
    actions.onSubmit = [this] { ++submitted; };
    actions.onCancel = [this] { ++cancelled; };
    // The 5 is the focus count the field starts from, so only a request with another count may
    // move the focus.
    field = new LibrarySearchFieldView(LibrarySearchFieldView::Style::window, 5, std::move(actions), &window);
    other = new QLineEdit(&window);
    other->move(0, 60);
    window.resize(300, 120);
    window.show();
    window.activateWindow();
    other->setFocus();
    QApplication::processEvents();
  }

  QWidget window;
  LibrarySearchFieldView* field;
  QLineEdit* other;
  int focused = 0;
  int blurred = 0;
  int submitted = 0;
  int cancelled = 0;
  std::vector<QString> changes;
  std::vector<int> moves;
};

// Showing the text the field already holds must not set it again, as QLineEdit::setText would move
// the caret from 1 to the end, 3.
TEST_F(LibrarySearchFieldFixture, theOwnersEchoLeavesTheCaretAndReportsNothing) {
  field->show("abc", "Search", "Search the library");
  field->setCursorPosition(1);
  field->show("abc", "Search", "Search the library");
  EXPECT_EQ(field->cursorPosition(), 1);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(field->accessibleName(), QStringLiteral("Search the library"));
}

// Count 5 is the starting one and does nothing, although it asks for a selection. Count 6 focuses
// with the caret after "abc", at 3, and nothing selected; count 7 focuses again and selects all.
TEST_F(LibrarySearchFieldFixture, focusFollowsOnlyAChangedCounter) {
  field->show("abc", "", "");
  field->requestFocus(5, true);
  QApplication::processEvents();
  EXPECT_FALSE(field->hasFocus()) << "the count it was made with";
  field->requestFocus(6, false);
  QApplication::processEvents();
  ASSERT_TRUE(field->hasFocus());
  EXPECT_EQ(field->cursorPosition(), 3);
  EXPECT_FALSE(field->hasSelectedText());
  EXPECT_EQ(focused, 1);
  other->setFocus();
  field->requestFocus(7, true);
  QApplication::processEvents();
  EXPECT_EQ(field->selectedText(), QStringLiteral("abc"));
}

TEST_F(LibrarySearchFieldFixture, fourKeysAreReportedAndConsumedAndTypingIsAChange) {
  field->setFocus();
  field->show("ab", "", "");
  // With the caret between "a" and "b", the x typed later gives "axb", which also shows that none
  // of the four keys moved it.
  field->setCursorPosition(1);
  QTest::keyClick(field, Qt::Key_Down);
  QTest::keyClick(field, Qt::Key_Up);
  EXPECT_EQ(moves, (std::vector<int>{1, -1}));
  EXPECT_EQ(field->cursorPosition(), 1) << "the arrows never move the caret";
  QTest::keyClick(field, Qt::Key_Return);
  QTest::keyClick(field, Qt::Key_Escape);
  EXPECT_EQ(submitted, 1);
  EXPECT_EQ(cancelled, 1);
  QTest::keyClick(field, Qt::Key_X);
  EXPECT_EQ(changes, (std::vector<QString>{"axb"}));
  field->clear();
  EXPECT_EQ(changes.back(), QString()) << "emptying the field, as its clear button does, is reported";
}

TEST_F(LibrarySearchFieldFixture, leavingReportsOneBlurAndAnApplicationSwitchNone) {
  field->setFocus();
  QApplication::processEvents();
  // Qt gives this reason when the whole window loses activation. The event is sent by hand, so the
  // field still holds the focus and the later move to the other edit is a real departure.
  QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(field, &away);
  QApplication::processEvents();
  EXPECT_EQ(blurred, 0);
  other->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(blurred, 1);
}

}  // namespace
}  // namespace quorvel
