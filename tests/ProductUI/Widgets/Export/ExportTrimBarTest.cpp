/*
 * Checks the trim bar and its two handles: where they lie, how they answer the mouse, the keyboard
 * and accessibility actions, and how focus passes through them. Input changes the trim or the
 * playhead in the sample's model, and the tests read the result there. The bar draws from a state
 * taken from the model, so a test applies a fresh one with sync before it reads geometry or
 * accessible values that depend on a change.
 */
#include "ProductUI/Widgets/Export/ExportTrimBar.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "Export/Models/ExportWindowModel.h"
#include "ExportViewFixture.h"
#include "ProductUI/Models/ExportWindow/ExportClock.h"
#include "ProductUI/Models/ExportWindow/ExportTrimGeometry.h"
#include "ProductUI/Widgets/Export/ExportTrimHandle.h"
#include "Support/Patience.h"

namespace quorvel {
namespace {

using testing::sendMouse;

class ExportTrimBarTest : public testing::ExportViewFixture {
 protected:
  ExportTrimBarTest() {
    show(ExportSample::plainSource(), ExportFormat::mp4);
    // The layout makes the window the parent of both widgets, so the window deletes them although
    // they are held as plain pointers.
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(bar);
    layout->addWidget(after);
    layout->setContentsMargins(0, 0, 0, 0);
    // With 880 points for 12 s, or 360 frames, the expected positions below can be worked out by
    // hand.
    bar->setFixedWidth(880);
    sync();
  }

  void sync() { bar->apply(*ExportTrimBarState::of(*sample.model)); }
  ExportTrimModel& trim() { return sample.model->exportModel()->trim(); }

  // Sends a key to the handle as if it held focus; answers whether it was taken.
  static bool key(ExportTrimHandle* handle, int qtKey, const QString& text, Qt::KeyboardModifiers modifiers = {},
                  bool autoRepeat = false) {
    QKeyEvent event(QEvent::KeyPress, qtKey, modifiers, text, autoRepeat);
    // A Qt event starts out accepted, so it is marked ignored first; the answer is then true only
    // if a handler took the key.
    event.ignore();
    QApplication::sendEvent(handle, &event);
    return event.isAccepted();
  }

  void showWindow() {
    window.show();
    window.activateWindow();
    // QApplication::focusWidget answers null while none of the application's windows is active, so
    // the focus tests have to wait here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, testing::patienceMs));
  }

  QWidget window;
  ExportTrimBar* bar = new ExportTrimBar(sample.model);
  QPushButton* after = new QPushButton("after");
};

TEST_F(ExportTrimBarTest, TheHandlesLieOutsideTheKeptStretchAtTheEdgesOfTheBar) {
  EXPECT_EQ(bar->startHandle()->geometry(), QRect(0, 0, 14, ExportTrimBar::barHeight));
  EXPECT_EQ(bar->endHandle()->geometry(), QRect(880 - 14, 0, 14, ExportTrimBar::barHeight));
  // 180 of 360 frames is half the recording, so the kept stretch starts at 440 and the handle ends
  // there. QRect::right() is left + width - 1, hence the added 1.
  sample.model->step(ExportTrimEdge::start, 180);
  sync();
  EXPECT_EQ(bar->startHandle()->geometry().right() + 1, 440);
}

TEST_F(ExportTrimBarTest, ADraggedHandleKeepsThePointAtWhichItWasGrabbed) {
  ExportTrimHandle* end = bar->endHandle();
  const double boundary = end->geometry().left();
  // Grabbed 3 points inside the handle. The edge must stay 3 points left of the pointer for the
  // whole drag instead of jumping to it.
  sendMouse(*end, QEvent::MouseButtonPress, {3, 20});
  EXPECT_EQ(end->grabOffset(), 3);
  EXPECT_TRUE(trim().isAdjusting());
  const double pointer = 440;
  // The handle moves with the drag, so the pointer is converted to handle coordinates afresh for
  // each event.
  sendMouse(*end, QEvent::MouseMove, end->mapFromParent(QPointF(pointer, 20)));
  sendMouse(*end, QEvent::MouseButtonRelease, end->mapFromParent(QPointF(pointer, 20)));
  EXPECT_FALSE(trim().isAdjusting());
  // The edge lands at 440 - 3 = 437 points, about 5.96 s, whose nearest frame boundary is 179.
  EXPECT_EQ(trim().endIndex(), trim().nearestBoundary(ExportTrimGeometry::time(pointer - 3, 12, 880)));
  EXPECT_NE(boundary, pointer);

  // A press on the bar itself, outside the handles, moves the playhead.
  sendMouse(*bar, QEvent::MouseButtonPress, {ExportTrimGeometry::position(3, 12, 880), 20});
  EXPECT_EQ(sample.model->playheadSeconds(), 3);
}

TEST_F(ExportTrimBarTest, KeysStepAndMarkTheFocusedEdge) {
  ExportTrimHandle* start = bar->startHandle();
  EXPECT_TRUE(key(start, Qt::Key_Right, {}));
  // A held arrow key goes on stepping. Plain arrows move one frame and Shift moves ten, so the
  // start goes 1, 2, 12 and back to 2.
  EXPECT_TRUE(key(start, Qt::Key_Right, {}, {}, true));
  EXPECT_EQ(trim().startIndex(), 2);
  EXPECT_TRUE(key(start, Qt::Key_Right, {}, Qt::ShiftModifier));
  EXPECT_EQ(trim().startIndex(), 12);
  EXPECT_TRUE(key(start, Qt::Key_Left, {}, Qt::ShiftModifier));
  EXPECT_EQ(trim().startIndex(), 2);
  // With Control the key is left for others to handle, and the edge stays put.
  EXPECT_FALSE(key(start, Qt::Key_Left, {}, Qt::ControlModifier));
  EXPECT_EQ(trim().startIndex(), 2);

  sample.model->scrub(4);
  EXPECT_TRUE(key(bar->endHandle(), Qt::Key_I, "i"));
  EXPECT_EQ(trim().startIndex(), 120);
  sample.model->scrub(2);
  EXPECT_TRUE(key(bar->endHandle(), Qt::Key_I, "i", {}, true));
  EXPECT_EQ(trim().startIndex(), 120);
  // O works as a capital with Shift too. With the scrub to 2 s lying before the start at 4 s, the
  // end comes to rest at 121, which still keeps one frame.
  EXPECT_TRUE(key(start, Qt::Key_O, "O", Qt::ShiftModifier));
  EXPECT_EQ(trim().endIndex(), 121);
}

TEST_F(ExportTrimBarTest, TabGoesFromHandleToHandleAndThenLeavesTheBar) {
  showWindow();
  bar->startHandle()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), bar->endHandle());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), bar->startHandle());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), after);
}

TEST_F(ExportTrimBarTest, ClosedTrimmingTakesTheFocusAwayAndSwallowsPresses) {
  showWindow();
  bar->endHandle()->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), bar->endHandle());
  ExportTrimBarState closed = *ExportTrimBarState::of(*sample.model);
  // Closes trimming in a copy of the state only; the model stays open, so what follows tests the
  // bar's own refusal.
  closed.isEnabled = false;
  bar->apply(closed);
  // The focus is dropped altogether and does not move on to the button after the bar.
  EXPECT_EQ(QApplication::focusWidget(), nullptr);
  EXPECT_EQ(bar->endHandle()->focusPolicy(), Qt::NoFocus);

  // Qt passes a mouse press that a widget does not accept on to its parent, here the bar, which
  // would move the playhead. The handle must therefore swallow it.
  sendMouse(*bar->startHandle(), QEvent::MouseButtonPress, {5, 20});
  EXPECT_EQ(sample.model->playheadSeconds(), 0);
  EXPECT_FALSE(trim().isAdjusting());
  EXPECT_FALSE(bar->startHandle()->step(1));
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(bar->startHandle());
  ASSERT_NE(accessible, nullptr);
  EXPECT_TRUE(accessible->state().disabled);
}

TEST_F(ExportTrimBarTest, EachHandleIsASliderThatStepsOneFrame) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(bar->endHandle());
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::Slider);
  EXPECT_EQ(accessible->text(QAccessible::Name),
            QString::fromStdString(ExportTrimBarState::of(*sample.model)->endName));
  ASSERT_NE(accessible->actionInterface(), nullptr);
  accessible->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
  EXPECT_EQ(trim().endIndex(), 359);
  // The action has changed the model; the handle's accessible value is read only after the new
  // state has been applied.
  sync();
  EXPECT_EQ(accessible->text(QAccessible::Value), QString::fromStdString(ExportClock::string(trim().endSeconds())));
}

}  // namespace
}  // namespace quorvel
