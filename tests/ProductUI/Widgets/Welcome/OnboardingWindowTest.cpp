// The welcome window's controller: shown at the first launch by the stored flag, made once and kept,
// closed in every way by finishing the welcome, and the window's keys.
#include "ProductUI/Widgets/Welcome/OnboardingWindowController.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTest>
#include <QWindow>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../../Models/Welcome/WelcomeSample.h"
#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Widgets/Help/ShellWindow.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Welcome/OnboardingView.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"

namespace quorvel {
namespace {

using Page = OnboardingPage;

// A field in the window that notes the keys reaching it.
class NotingWidget final : public QWidget {
 public:
  using QWidget::QWidget;
  std::vector<int> keys;

 protected:
  // Does not pass the event on to the base class, so a key that arrives here stays accepted and
  // goes no further up the parents.
  void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

// Runs the real controller on an offscreen windowing whose hooks count what the controller orders.
// Tests drive it by its own calls, by keys sent to a focused widget and by close events, then look
// at the counts, the model's page and the stored flag. Show comes first in each test that uses the
// window, because the controller makes it only then.
class OnboardingWindowTest : public ::testing::Test {
 protected:
  OnboardingWindowTest() {
    CaptureWindowing windowing = CaptureWindowing::offscreen({0, 0}, false);
    // Replaces the hooks before the controller is given the windowing. Ordering front and out
    // still shows and hides the window, since the tests ask whether it is visible; giving the
    // keyboard is only counted.
    windowing.orderFront = [this](QWidget& window) {
      ++frontOrders;
      window.show();
    };
    windowing.makeKey = [this](QWidget&) { ++keyGivings; };
    windowing.orderOut = [this](const std::vector<QWidget*>& windows) {
      for (QWidget* window : windows) {
        // Counts windows, not calls, so one call with two windows would add 2.
        ++outOrders;
        window->hide();
      }
    };
    controller = std::make_unique<OnboardingWindowController>(sample.model, main, windowing);
  }

  // Usable only after the first show: until then the controller has no window to search.
  OnboardingView& view() const { return *controller->window()->findChild<OnboardingView*>(); }
  void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers, QString());
    // Gives each press its own rising timestamp, as real presses have. Otherwise two presses of
    // Right in a row would both carry 0.
    down.setTimestamp(++timestamp);
    // Delivered before the call returns, so a test can check the result at once. Needs focusTarget
    // to have set the receiver.
    QApplication::sendEvent(target, &down);
  }
  // The keys go to a focused widget of the window, as a person's presses do.
  void focusTarget() {
    // The window is the parent and owns the widget, so the pointer holds as long as the window
    // does.
    target = new NotingWidget(controller->window());
    target->setFocusPolicy(Qt::StrongFocus);
    target->show();
    target->setFocus();
  }
  // As the desktop asks a window to close: at the window, not the widget.
  static void closeByDesktop(QWidget& window) {
    QCloseEvent byDesktop;
    QApplication::sendEvent(window.windowHandle(), &byDesktop);
  }
  // Reads by the written-out key instead of the settings' constant, so a change of the stored name
  // shows here. Only the boolean true counts; a missing value does not.
  bool flagStored() const { return sample.store->value("shell.welcomeSeen") == SettingsValue(true); }

  ManualExecutor main;
  WelcomeSample sample{main};
  // Declared after the executor and the sample it is built on, so it is destroyed before them.
  std::unique_ptr<OnboardingWindowController> controller;
  int frontOrders = 0;
  int keyGivings = 0;
  int outOrders = 0;
  NotingWidget* target = nullptr;
  quint64 timestamp = 0;
};

TEST_F(OnboardingWindowTest, FirstLaunchShowsTheWelcomeUnlessTrueIsStored) {
  struct Case {
    std::optional<SettingsValue> stored;
    bool shows;
  };
  // Only a stored boolean true keeps the welcome away. A missing value, false, the number 1 and
  // the text "yes" all show it.
  const std::vector<Case> cases{{std::nullopt, true},
                                {SettingsValue(false), true},
                                {SettingsValue(std::int64_t{1}), true},
                                {SettingsValue(std::string("yes")), true},
                                {SettingsValue(true), false}};
  for (const auto& [stored, shows] : cases) {
    // Each case has its own sample and controller, so a window made in one case can't be found in
    // the next.
    WelcomeSample fresh(main);
    fresh.store->set(stored, ShellSettings::Key::welcomeSeen);
    OnboardingWindowController launched(fresh.model, main, CaptureWindowing::offscreen({0, 0}, false));
    EXPECT_EQ(launched.showAtFirstLaunch(), shows);
    EXPECT_EQ(launched.isShown(), shows);
    EXPECT_EQ(launched.window() != nullptr, shows) << "no window made when seen";
  }
}

TEST_F(OnboardingWindowTest, TheWindowOpensCentredOnTheFirstPageAtItsFixedSize) {
  ASSERT_TRUE(controller->showAtFirstLaunch());
  ShellWindow& window = *controller->window();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(frontOrders, 1);
  EXPECT_EQ(keyGivings, 1);
  EXPECT_EQ(window.size(), OnboardingView::size);
  // Equal smallest and largest sizes are what keep a person from resizing the window.
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_EQ(window.windowTitle().toStdString(), L10n::Shell::welcomeWindowTitle().resolved());
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Centred before the frame's width is known, so off by at most the frame.
  EXPECT_LE(std::abs(window.geometry().center().x() - screen.center().x()), 2);
  EXPECT_LE(std::abs(window.geometry().center().y() - screen.center().y()), 2);
  EXPECT_EQ(view().pageIndicator()->text().toStdString(), L10n::Shell::welcomePage(1, 5).resolved());
  EXPECT_FALSE(view().backButton()->isVisible());
  EXPECT_EQ(view().continueButton()->label().title.toStdString(), L10n::Shell::welcomeContinue().resolved());
}

TEST_F(OnboardingWindowTest, ShowingAShownWindowOnlyBringsItForward) {
  controller->show();
  sample.model->go(Page::microphone);
  controller->show();
  // Showing an open welcome keeps its page; only a show after closing starts at the first page
  // again.
  EXPECT_EQ(sample.model->page().get(), Page::microphone);
  EXPECT_EQ(frontOrders, 2);
  EXPECT_EQ(keyGivings, 2);
  EXPECT_TRUE(controller->isShown());
}

TEST_F(OnboardingWindowTest, TheCloseButtonOnAnyPageFinishesAndTheNextShowStartsAgainInTheSameWindow) {
  for (const Page page : allOnboardingPages) {
    // The close in the pass before stored the flag. Without clearing it, flagStored would hold
    // whether or not this close stores anything.
    sample.store->set(std::nullopt, ShellSettings::Key::welcomeSeen);
    controller->show();
    ShellWindow* window = controller->window();
    // Moves the window off its centred place, so that reopening where it was can be told from
    // centring it again.
    window->move(window->pos() + QPoint(40, 30));
    const QPoint placed = window->pos();
    sample.model->go(page);
    closeByDesktop(*window);
    EXPECT_FALSE(window->isVisible()) << rawValue(page);
    EXPECT_FALSE(controller->isShown()) << rawValue(page);
    EXPECT_TRUE(flagStored()) << rawValue(page);
    // The flag just stored keeps the first launch from showing the window, so the show after it is
    // the one that reopens.
    EXPECT_FALSE(controller->showAtFirstLaunch());
    controller->show();
    EXPECT_EQ(controller->window(), window);
    EXPECT_EQ(window->pos(), placed) << rawValue(page);
    EXPECT_EQ(sample.model->page().get(), Page::welcome) << rawValue(page);
    closeByDesktop(*window);
  }
  main.runUntilIdle();
  // Two closes on each of five pages, each ordering the one window out once.
  EXPECT_EQ(outOrders, 10);
}

TEST_F(OnboardingWindowTest, DoneAndReturnOnTheLastPageFinishTheRightArrowDoesNot) {
  controller->show();
  focusTarget();
  sample.model->go(Page::library);
  EXPECT_EQ(view().continueButton()->label().title.toStdString(), L10n::Shell::welcomeDone().resolved());
  EXPECT_TRUE(view().backButton()->isVisible());
  press(Qt::Key_Right);
  EXPECT_TRUE(controller->isShown());
  EXPECT_EQ(sample.model->page().get(), Page::library);
  press(Qt::Key_Return);
  EXPECT_FALSE(controller->isShown());
  EXPECT_TRUE(flagStored());

  // Clears the flag, so that the click on Done has to store it again itself.
  sample.store->set(std::nullopt, ShellSettings::Key::welcomeSeen);
  controller->show();
  sample.model->go(Page::library);
  QTest::mouseClick(view().continueButton(), Qt::LeftButton);
  EXPECT_FALSE(controller->isShown());
  EXPECT_TRUE(flagStored());
  // The right arrow was kept from the widget even on the last page, where it does nothing.
  EXPECT_TRUE(target->keys.empty());
  main.runUntilIdle();
}

TEST_F(OnboardingWindowTest, ArrowsAndEscapeAreTheWelcomesUpDownAndFindGoOnToTheWindow) {
  controller->show();
  focusTarget();
  press(Qt::Key_Right);
  press(Qt::Key_Right);
  press(Qt::Key_Left);
  // Right twice goes from the welcome over the screen page to the microphone, and Left goes back
  // one.
  EXPECT_EQ(sample.model->page().get(), Page::screenRecording);
  QTest::mouseClick(view().backButton(), Qt::LeftButton);
  EXPECT_EQ(sample.model->page().get(), Page::welcome);
  press(Qt::Key_Up);
  press(Qt::Key_Down);
  press(Qt::Key_F, Qt::ControlModifier);
  // The exact list also proves that the three arrow presses before did not reach the widget.
  EXPECT_EQ(target->keys, (std::vector<int>{Qt::Key_Up, Qt::Key_Down, Qt::Key_F}));
  EXPECT_EQ(sample.model->page().get(), Page::welcome);
  press(Qt::Key_Escape);
  EXPECT_FALSE(controller->isShown());
  EXPECT_TRUE(flagStored());
  main.runUntilIdle();
}

TEST_F(OnboardingWindowTest, NeitherTheWindowNorTheModelKeepsAGoneController) {
  controller->show();
  ShellWindow* window = controller->window();
  ASSERT_TRUE(window->onKey && window->onCloseRequest);
  // Copied before the controller goes, so the call below does not depend on whether the window
  // outlives it.
  const auto onKey = window->onKey;
  controller.reset();
  // With its controller gone the hook answers that it did not take the key, instead of reaching
  // for the controller.
  EXPECT_FALSE(onKey(ShellWindowKey::right));
  // Finishing still stores the flag, though no controller is left to close the window.
  sample.model->finish();
  EXPECT_TRUE(flagStored());
}

}  // namespace
}  // namespace quorvel
