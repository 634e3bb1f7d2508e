/*
 * Feeds series states to a SeriesInterface and checks which notice, menu bar item and controls it
 * shows, in what order, and who gets the keyboard. A test passes a state through set(), which
 * changes the fake controls and runs the manual executor until idle, so the interface has reacted
 * before anything is compared. The collecting surfaces and the library callback write into one
 * shared list of steps, so the order between different surfaces can be checked as well as the
 * order within one.
 */
#include "ProductUI/Presentation/SeriesInterface.h"

#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "ProductUI/Models/Doubles/FakeSeriesControls.h"
#include "ProductUI/Models/Doubles/SeriesSample.h"
#include "ProductUI/Presentation/NoticePanelWindow.h"
#include "ProductUI/Presentation/SeriesNoticeView.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "CollectingSurfaces.h"

namespace quorvel {
namespace {

using namespace quorvel::testing;

class SeriesInterfaceTest : public ::testing::Test {
 protected:
  SeriesInterfaceTest() {
    auto host = std::make_shared<CollectingStatusItemHost>(steps);
    // The shared pointer is moved into the interface just below, so the plain pointer for click()
    // has to be taken before that.
    this->host = host.get();
    interface = std::make_unique<SeriesInterface>(
        main, controls, "Quorvel", std::nullopt,
        [this] { steps.push_back("library shown, dismissed " + std::to_string(controls->dismissals())); },
        SeriesInterface::Surfaces{std::move(host), collectingPresenting(steps),
                                  std::make_unique<CollectingControls>(steps)});
    interface->start();
  }

  // Expectations may follow at once, because whatever the change posts to the main executor has
  // run when this returns.
  void set(SeriesState state) {
    controls->setState(std::move(state));
    main.runUntilIdle();
  }
  NoticePanelWindow& window() { return *interface->noticePanel().window(); }
  // Reads the window's present size, so it needs a notice that has already been shown. QRect works
  // in whole pixels: the centre of the 1000 by 800 area is (499, 399).
  QPoint centred() {
    QRect frame(QPoint(), window().size());
    frame.moveCenter(QRect(0, 0, 1000, 800).center());
    return frame.topLeft();
  }

  ManualExecutor main;
  std::shared_ptr<FakeSeriesControls> controls = std::make_shared<FakeSeriesControls>();
  InterfaceSteps steps;
  CollectingStatusItemHost* host = nullptr;
  // Declared last and so destroyed first, while the executor, the controls and the step list it
  // was built with still exist.
  std::unique_ptr<SeriesInterface> interface;
};

// Both states put up a notice, but the reminder leaves the step "notice key" and the ending that
// replaces it only "notice front".
TEST_F(SeriesInterfaceTest, TheReminderTakesTheKeyboardAnEndingDoesNot) {
  set({SeriesState::Reminder{}});
  EXPECT_TRUE(interface->showsNotice());
  EXPECT_EQ(window().pos(), centred());
  set({SeriesState::Ended{SeriesEnding::notStarted(SeriesRefusal::diskFull)}});
  EXPECT_EQ(steps, (InterfaceSteps{"notice key", "notice front"}));
  EXPECT_FALSE(interface->showsMenuBarItem());
}

// Going straight from one notice to the next keeps the place the window was moved to. Passing
// through Idle hides the notice, and the next one starts from the centre again.
TEST_F(SeriesInterfaceTest, AReplacedNoticeKeepsItsPlaceAHiddenOneIsCentredAgain) {
  set({SeriesState::Recovered{2}});
  window().move(10, 20);
  set({SeriesState::Ended{SeriesEnding::noScreenshot()}});
  EXPECT_EQ(window().pos(), QPoint(10, 20));
  set({SeriesState::Idle{}});
  EXPECT_FALSE(interface->showsNotice());
  set({SeriesState::Ended{SeriesEnding::notStarted(SeriesRefusal::captureFailed)}});
  EXPECT_TRUE(interface->showsNotice());
  EXPECT_EQ(window().pos(), centred());
}

TEST_F(SeriesInterfaceTest, ShowOpensTheLibraryBeforeTheNoticeIsDismissedAndLeavesItTheKeyboard) {
  set({SeriesState::Ended{SeriesEnding::ran(SeriesEnding::Kind::stopped, 3)}});
  SeriesNoticeView* view = interface->noticePanel().view();
  ASSERT_NE(view, nullptr);
  // The first button of an ending that ran is Show. Its click has to reach the library callback
  // and also dismiss the notice.
  QTest::mouseClick(view->buttons().front(), Qt::LeftButton);
  // Showing the library activates the application: the answered notice leaves the keyboard to it.
  interface->noticePanel().applicationBecameActive();
  main.runUntilIdle();
  // The callback writes down the number of dismissals at the moment it runs, so "dismissed 0"
  // proves that the library came first. No "notice made key" follows, although the application
  // became active.
  EXPECT_EQ(steps, (InterfaceSteps{"notice front", "library shown, dismissed 0"}));
  EXPECT_EQ(controls->dismissals(), 1);
  EXPECT_FALSE(interface->showsNotice());
}

// The application becomes active three times: before a notice, during one and after it. Only the
// middle call may leave a step.
TEST_F(SeriesInterfaceTest, BecomingActiveGivesAStandingNoticeTheKeyboard) {
  interface->noticePanel().applicationBecameActive();
  set({SeriesState::Recovered{1}});
  interface->noticePanel().applicationBecameActive();
  set({SeriesState::Idle{}});
  interface->noticePanel().applicationBecameActive();
  EXPECT_EQ(steps, (InterfaceSteps{"notice front", "notice made key"}));
}

TEST_F(SeriesInterfaceTest, TheItemFollowsTheSeriesAndGoesWithItsControlsBeforeTheEndingShows) {
  set({SeriesState::Starting{}});
  set({SeriesState::Running{SeriesSample::progress(0)}});
  EXPECT_TRUE(interface->showsMenuBarItem());
  set({SeriesState::Running{SeriesSample::progress(0, 3, 100)}});
  set({SeriesState::Running{SeriesSample::progress(1, 3, 200)}});
  // Three clicks open, close and reopen the controls, so that they stand open when the series
  // ends.
  host->click();
  host->click();
  host->click();
  set({SeriesState::Finishing{SeriesSample::progress(1, 3, 200)}});
  set({SeriesState::Ended{SeriesEnding::ran(SeriesEnding::Kind::stopped, 1)}});
  EXPECT_FALSE(interface->showsMenuBarItem());
  // Two running states with count 0 leave a single "item 0", so an unchanged item is not written
  // again. At the end the controls close before their item is removed, and the notice comes last.
  EXPECT_EQ(steps, (InterfaceSteps{
                       "item made",
                       "item 0",
                       "item 1",
                       "controls below 900",
                       "controls closed",
                       "controls below 900",
                       "item 1",
                       "controls closed",
                       "item removed",
                       "notice front",
                   }));
}

}  // namespace
}  // namespace quorvel
