// The welcome pages per model state: what each shows, top to bottom, with its colours and buttons; the
// buttons starting the model's requests; and every page fitting the window, scrolled only when taller.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../Models/Welcome/WelcomeSample.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Models/Recording/RecordingTexts.h"
#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Widgets/Welcome/OnboardingLibraryPageView.h"
#include "ProductUI/Widgets/Welcome/OnboardingMicrophonePageView.h"
#include "ProductUI/Widgets/Welcome/OnboardingScreenPageView.h"
#include "ProductUI/Widgets/Welcome/OnboardingShortcutsPageView.h"
#include "ProductUI/Widgets/Welcome/OnboardingView.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "WelcomePageLines.h"
#include "Support/Patience.h"

namespace quorvel {
namespace {

using namespace testing;
namespace Capture = L10n::Capture;
namespace Recording = L10n::Recording;
namespace Shell = L10n::Shell;
using Palette::Token;
using Lines = std::vector<std::string>;
using Screen = ScreenRecordingAccessState;
using Voice = MicrophoneAccessState;
using Action = RecordingNotice::Action;

// The name put into the expected texts. The lines compare the text as read, so it has to equal the
// name the sample's model was given.
const std::string product = "Quorvel";

// Holds one model with its fakes and the executor that runs its work by hand. A test changes a
// fake, lets the model read it with run or go, then builds a page from the model and compares its
// lines. The fakes alone change nothing on a page: the model has to read them first.
class OnboardingPagesTest : public ::testing::Test {
 protected:
  // Layouts settle in two turns of the event loop: the content's, then the page area's measuring.
  static void settle() {
    QApplication::processEvents();
    QApplication::processEvents();
  }
  // Starts one of the model's coroutines and runs the executor until nothing is ready. On return
  // the operation has finished, unless a fake was told to hold its answer.
  void run(Task<void> (OnboardingModel::*operation)()) {
    spawn(main, [model = sample.model, operation] { return ((*model).*operation)(); });
    main.runUntilIdle();
  }
  template <class Page>
  Lines linesOf() {
    // A new page is built from the model's present state, read and destroyed again, so a line
    // can't be left over from an earlier state. The lines are copies and outlive the page.
    Page page(sample.model, main);
    return pageLines(page);
  }

  // Declared before the sample, which is built on it, so it is also destroyed after it.
  ManualExecutor main;
  WelcomeSample sample{main};
};

// Allowed, the screen is X11's, which never asks: the page speaks of no permission and of no question to
// come. Otherwise it explains the permission.
TEST_F(OnboardingPagesTest, TheScreenPageFollowsThePermissionAndTheAskedFlag) {
  const Lines head{headingLine("lock.shield", Capture::explainerTitle()),
                   sentenceLine(Capture::explainerBody(product), Token::textPrimary)};
  const std::string monthly = sentenceLine(Capture::monthlyAlertNotice(product), Token::textSecondary);
  const std::string later = sentenceLine(Shell::welcomeScreenLater(), Token::textSecondary);
  const std::string reopen = sentenceLine(Capture::explainerReopen(product), Token::textPrimary);
  const std::string asked = sentenceLine(Capture::explainerAsked(product), Token::warning);
  const Lines allowed{headingLine("lock.shield", Shell::welcomeScreenTitle()),
                      sentenceLine(Shell::welcomeScreenBody(product), Token::textPrimary),
                      allowedLine(Shell::welcomeScreenAllowed(product)),
                      sentenceLine(Shell::welcomeScreenNeverAsks(), Token::textSecondary)};
  // Puts a state's own lines under the two that every explained state shares. With reopen and
  // monthly next, the button comes fifth, which is why other tests look for it at index 4.
  const auto explained = [&](Lines tail) {
    Lines lines = head;
    lines.insert(lines.end(), tail.begin(), tail.end());
    return lines;
  };
  struct Case {
    std::string name;
    std::function<void()> arrange;
    Lines expected;
  };
  // The cases share one sample and run in this order, each starting from the state the one before
  // left. "unknown" has to come first, since it needs a model that has read nothing yet.
  const std::vector<Case> cases{
      {"unknown", [] {}, explained({reopen, monthly})},
      {"not allowed, not asked",
       [&] { run(&OnboardingModel::recheckScreenRecording); },
       explained({reopen, monthly, buttonLine(true, Capture::explainerAllow()), later})},
      {"not allowed, asked",
       [&] { run(&OnboardingModel::requestScreenRecording); },
       explained({asked, monthly, buttonLine(false, Capture::explainerCheckAgain()), later})},
      {"allowed, asked",
       [&] {
         // Sets what the next request comes back with. The case before asked without setting it
         // and was not allowed.
         sample.screen->setAnswer(Screen::allowed);
         run(&OnboardingModel::requestScreenRecording);
       },
       allowed},
      {"allowed, not asked",
       [&] {
         // Starts the welcome over, so the request of the case before no longer counts as asked.
         // The permission that request obtained is still there, and the recheck reads it.
         sample.model->begin();
         run(&OnboardingModel::recheckScreenRecording);
       },
       allowed},
  };
  for (const auto& [name, arrange, expected] : cases) {
    arrange();
    EXPECT_EQ(linesOf<OnboardingScreenPageView>(), expected) << name;
  }
}

TEST_F(OnboardingPagesTest, TheMicrophonePageFollowsThePermission) {
  // These three lines stand in every state. A state's sentence follows at index 3 and its button,
  // where it has one, at index 4.
  const Lines head{headingLine("mic", Shell::welcomeMicrophoneTitle()),
                   sentenceLine(Recording::microphoneExplanation(), Token::textPrimary),
                   sentenceLine(Recording::consentReminder(), Token::textSecondary)};
  struct Case {
    std::string name;
    std::optional<Voice> state;
    Lines tail;
  };
  // "unread" sets no state and must stay first: after any recheck the shared model would know an
  // answer.
  const std::vector<Case> cases{
      {"unread", std::nullopt, {}},
      {"not asked",
       Voice::notAsked,
       {sentenceLine(Recording::microphoneAsks(product), Token::textPrimary),
        buttonLine(true, Recording::action(Action::allowMicrophone)),
        sentenceLine(Shell::welcomeMicrophoneLater(), Token::textSecondary)}},
      {"refused",
       Voice::refused,
       {sentenceLine(Recording::microphoneRefused(product), Token::warning),
        buttonLine(false, Recording::action(Action::checkMicrophoneAgain))}},
      {"allowed", Voice::allowed, {allowedLine(Shell::welcomeMicrophoneAllowed(product))}},
  };
  for (const auto& [name, state, tail] : cases) {
    if (state) {
      // Changes only the fake. The recheck after it is what brings the state into the model.
      sample.voice->setState(*state);
      run(&OnboardingModel::recheckMicrophone);
    }
    Lines expected = head;
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(linesOf<OnboardingMicrophonePageView>(), expected) << name;
  }
}

TEST_F(OnboardingPagesTest, TheShortcutsPageHandsTheToolsKeysOverUntilDone) {
  const std::string toolKeys = Shell::keyCaps(ShortcutKeys::systemScreenshotTool.text());
  const std::string title = sentenceLine(Shell::handoverTitle(toolKeys), Token::textPrimary);
  const std::string change = sentenceLine(Shell::shortcutsChange(), Token::textSecondary);
  const std::string why = sentenceLine(Shell::handoverWhy(product), Token::textPrimary);
  const std::string notSet = sentenceLine(Shell::welcomeShortcutsNotSet(), Token::textPrimary);
  const std::string heading = headingLine("keyboard", Shell::welcomeShortcutsTitle());
  // The welcome's last step sends the person to the settings.
  const std::string steps =
      "steps 4, last: " + Shell::step(4, Shell::handoverStep4(product, toolKeys).resolved()).resolved();
  // Keeps the tool's key but drops Shift: Ctrl+Print against the tool's Ctrl+Shift+Print. The
  // search shortcut stays at its default, Ctrl+Shift+S.
  ShellShortcuts sameKeyOtherModifiers = ShellShortcuts::defaults();
  sameKeyOtherModifiers.capture =
      ShortcutKeys({ShortcutKeys::Modifier::control}, ShortcutKeys::systemScreenshotTool.key());
  struct Case {
    std::string name;
    std::optional<ShellShortcuts> shortcuts;
    Lines expected;
  };
  // The handover counts as done only when the capture shortcut equals the tool's whole
  // combination, so the same key with other modifiers still shows the steps. Both "unread" and
  // "done" have a row that is not registered, but only "done" says a shortcut is not set: before
  // the first read the page can't know that.
  const std::vector<Case> cases{
      {"unread", std::nullopt, {heading, "rows not registered / not registered", change, title, why, steps}},
      {"done",
       ShellShortcuts{ShortcutKeys::systemScreenshotTool, std::nullopt},
       {heading, "rows Ctrl+Shift+Print / not registered", notSet, change, title,
        sentenceLine(Shell::handoverDone(toolKeys), Token::textPrimary)}},
      {"the same key with other modifiers",
       sameKeyOtherModifiers,
       {heading, "rows Ctrl+Print / Ctrl+Shift+S", change, title, why, steps}},
  };
  for (const auto& [name, shortcuts, expected] : cases) {
    if (shortcuts) {
      sample.shortcuts = *shortcuts;
      // Going to the page makes the model read the shortcuts; assigning them to the sample is not
      // enough.
      sample.model->go(OnboardingPage::shortcuts);
    }
    EXPECT_EQ(linesOf<OnboardingShortcutsPageView>(), expected) << name;
    // Leaves the page, so that the next case's go arrives there anew and reads that case's
    // shortcuts.
    sample.model->go(OnboardingPage::welcome);
  }
}

TEST_F(OnboardingPagesTest, TheLibraryPageShowsTheFoldersAndTheSearchShortcutOnceKnown) {
  const std::string heading = headingLine("folder", Shell::welcomeLibraryTitle());
  const Lines tail{sentenceLine(Shell::welcomeLibrarySpeech(), Token::textPrimary),
                   sentenceLine(Shell::welcomeLibraryAgain(), Token::textSecondary)};
  const std::string window = sentenceLine(Shell::welcomeLibraryWindow(product), Token::textPrimary);
  const std::string noSearch = sentenceLine(Shell::welcomeLibrarySearchNoShortcut(), Token::textPrimary);

  // Before the first read there are no folder lines and the search sentence names no shortcut.
  Lines unread{heading, window, noSearch};
  unread.insert(unread.end(), tail.begin(), tail.end());
  EXPECT_EQ(linesOf<OnboardingLibraryPageView>(), unread);

  // Arriving at the page makes the model read the folders and the shortcuts. The two folder lines
  // then push the search sentence from index 2 to index 4, where the checks below look for it.
  sample.model->go(OnboardingPage::library);
  Lines known{heading, sentenceLine(Shell::filesPictures(breakableAnywhere("~/Pictures/Quorvel")), Token::textPrimary),
              sentenceLine(Shell::filesMovies(breakableAnywhere("~/Videos/Quorvel/Videos")), Token::textPrimary), window,
              sentenceLine(Shell::welcomeLibrarySearch("Ctrl+Shift+S"), Token::textPrimary)};
  known.insert(known.end(), tail.begin(), tail.end());
  EXPECT_EQ(linesOf<OnboardingLibraryPageView>(), known);

  // A key that types a combining mark would join the Shift glyph before it in a line of glyphs.
  sample.shortcuts.search = ShortcutKeys({ShortcutKeys::Modifier::control, ShortcutKeys::Modifier::shift}, "\u0301");
  // Going to the shortcuts page has the model read the changed shortcut. The library page is built
  // from the same model, so it shows the new keys although the model stands on another page.
  sample.model->go(OnboardingPage::shortcuts);
  EXPECT_EQ(linesOf<OnboardingLibraryPageView>()[4],
            sentenceLine(Shell::welcomeLibrarySearch("Ctrl+Shift+\u0301"), Token::textPrimary));
  // Steps off the shortcuts page, so that the next go to it is an arrival again and reads the
  // removed shortcut.
  sample.model->go(OnboardingPage::library);

  sample.shortcuts.search.reset();
  sample.model->go(OnboardingPage::shortcuts);
  EXPECT_EQ(linesOf<OnboardingLibraryPageView>()[4], noSearch);
}

TEST_F(OnboardingPagesTest, PermissionButtonsStartTheModelsRequestsAndStayEnabled) {
  // Brings the model to "not allowed, not asked", the state whose fifth item is the Allow button.
  run(&OnboardingModel::recheckScreenRecording);
  OnboardingScreenPageView page(sample.model, main);
  // Keeps the request unanswered until release, so the second press falls while the first is still
  // being asked.
  sample.screen->hold();
  auto* allow = dynamic_cast<StyledButton*>(page.items()[4]);
  ASSERT_NE(allow, nullptr);
  QTest::mouseClick(allow, Qt::LeftButton);
  main.runUntilIdle();
  QTest::mouseClick(allow, Qt::LeftButton);
  main.runUntilIdle();
  // The button does not disable itself during the request, so it is the model that has to drop the
  // second press.
  EXPECT_TRUE(allow->isEnabled());
  EXPECT_EQ(sample.screen->requestCount(), 1) << "the second press while asking is ignored by the model";
  sample.screen->release();
  main.runUntilIdle();
  // The answer was a no, so the page now offers Check Again. It builds its items anew for an
  // answer, so the line is read from the page and not through the earlier button pointer.
  EXPECT_EQ(pageLines(page)[4], buttonLine(false, Capture::explainerCheckAgain()));

  sample.model->go(OnboardingPage::microphone);
  main.runUntilIdle();
  OnboardingMicrophonePageView microphone(sample.model, main);
  // Three shared lines and the sentence about asking come first, which puts the button at index 4.
  QTest::mouseClick(dynamic_cast<StyledButton*>(microphone.items()[4]), Qt::LeftButton);
  main.runUntilIdle();
  EXPECT_EQ(sample.voice->requestCount(), 1);
  // The last line is taken instead of index 4, because the allowed page has only four lines.
  EXPECT_EQ(pageLines(microphone).back(), allowedLine(Shell::welcomeMicrophoneAllowed(product)));
}

// The page shows a permission's answer built anew; a person pressing its button from the keyboard finds
// the keyboard on the page's button again, or, once there is none, still in the window.
TEST_F(OnboardingPagesTest, APermissionPressedFromTheKeyboardKeepsTheFocusOnThePagesButton) {
  OnboardingView view(sample.model, main);
  view.show();
  view.activateWindow();
  // A widget gets the keyboard focus only in an active window. Without this wait focusWidget could
  // return null and the key presses below would have no receiver.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view, testing::patienceMs));
  // Presses Space on whatever holds the focus, not on a named button, so each call depends on the
  // focus the step before left. The executor runs first to bring the answer in, then the event
  // loop to settle the new items.
  const auto pressFocused = [&] {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    main.runUntilIdle();
    settle();
  };
  sample.model->go(OnboardingPage::screenRecording);
  main.runUntilIdle();
  ASSERT_EQ(pageLines(*view.page())[4], buttonLine(true, Capture::explainerAllow()));
  view.page()->items()[4]->setFocus();

  pressFocused();
  ASSERT_EQ(pageLines(*view.page())[4], buttonLine(false, Capture::explainerCheckAgain()));
  // The button was replaced, so the focus is compared with the item now at index 4, not with the
  // one pressed.
  EXPECT_EQ(QApplication::focusWidget(), view.page()->items()[4]);
  // The permission is given outside the welcome, as in the system's settings: the state changes
  // without a request. Check Again then finds it by reading, and the request count stays at 1.
  sample.screen->setState(Screen::allowed);
  pressFocused();
  EXPECT_EQ(sample.screen->requestCount(), 1) << "Check Again reads again";
  EXPECT_EQ(pageLines(*view.page())[2], allowedLine(Shell::welcomeScreenAllowed(product)));
  EXPECT_EQ(QApplication::focusWidget(), view.continueButton()) << "the next step, with no button left";
}

TEST_F(OnboardingPagesTest, ALongFolderPathWrapsInsteadOfWideningThePage) {
  // Three hundred letters without a natural break. As one word they would set the sentence's
  // minimum width and widen the page.
  const std::string path = "~/" + std::string(300, 'x');
  const QString shown = QString::fromStdString(Shell::filesPictures(breakableAnywhere(path)).resolved());
  OnboardingSentenceView sentence(Shell::filesPictures(breakableAnywhere(path)), Token::textPrimary);
  EXPECT_LT(sentence.minimumSizeHint().width(), 200);
  // The accessible name is the text with the plain path, without the break marks put in for
  // wrapping.
  EXPECT_EQ(sentence.accessibleName().toStdString(), Shell::filesPictures(path).resolved());
  // A zero-width space goes between every two characters and none at either end: the ten
  // characters here get nine. The é stays whole, though it takes two bytes in UTF-8.
  EXPECT_EQ(breakableAnywhere("~/Bilder/é"), "~\u200B/\u200BB\u200Bi\u200Bl\u200Bd\u200Be\u200Br\u200B/\u200Bé");
}

class OnboardingFitTest : public OnboardingPagesTest {
 protected:
  // Every page in the state that shows the most.
  void walkAllPages(const std::function<void(OnboardingView&, OnboardingPage)>& check) {
    // A microphone not yet asked about gives the longest page: the explanation, the button and the
    // sentence about later.
    sample.voice->setState(Voice::notAsked);
    OnboardingView view(sample.model, main);
    view.show();
    // One view goes through all the pages, as a person sees them. The executor runs before settle,
    // so that the lines a read adds are laid out before the check measures the page.
    for (const OnboardingPage page : allOnboardingPages) {
      sample.model->go(page);
      main.runUntilIdle();
      settle();
      check(view, page);
    }
  }
};

TEST_F(OnboardingFitTest, EveryPageFitsUnscrolled) {
  walkAllPages([](OnboardingView& view, OnboardingPage page) {
    EXPECT_FALSE(view.pageArea()->verticalScrollBar()->isVisible()) << rawValue(page);
    // Compares the heights as well, since a hidden scroll bar alone would not show that a page is
    // cut off.
    EXPECT_LE(view.page()->height(), view.pageArea()->viewport()->height()) << rawValue(page);
  });
}

TEST_F(OnboardingFitTest, ATallerPageScrollsAndItsButtonCanBeReachedAndPressed) {
  // A long translation: the product name stands in for its longer words.
  std::string longName;
  // Eight characters 150 times make a name of 1200 characters, with spaces at which it can wrap.
  for (int word = 0; word < 150; ++word) longName += "Quorvel ";
  // The new model keeps the sample's fakes, so sample.voice still counts its requests. It has to
  // be in place before the view is made, because the view is built on the model it is given.
  sample.model = OnboardingModel::make(
      main, longName, sample.screen, sample.voice, ShellSettings(sample.store), [] { return ShellShortcuts{}; },
      [] { return ShellFolders{}; });
  OnboardingView view(sample.model, main);
  view.show();
  sample.model->go(OnboardingPage::microphone);
  main.runUntilIdle();
  settle();
  // If the page did not overflow, the rest of the test would pass without any scrolling.
  ASSERT_TRUE(view.pageArea()->verticalScrollBar()->isVisible());
  // Ties the page's width to the viewport and not to its text, so a longer text can only add
  // height.
  EXPECT_EQ(view.page()->width(), view.pageArea()->viewport()->width() - 72) << "no sideways scrolling";
  auto* allow = dynamic_cast<StyledButton*>(view.page()->items()[4]);
  ASSERT_NE(allow, nullptr);
  view.pageArea()->ensureWidgetVisible(allow);
  settle();
  // The button's rectangle in the viewport's coordinates. It has to lie inside entirely, so a
  // button showing only its upper edge would fail. The click below is sent straight to the button,
  // so it alone would not prove that a person can reach it.
  const QRect inViewport(allow->mapTo(view.pageArea()->viewport(), QPoint()), allow->size());
  EXPECT_TRUE(view.pageArea()->viewport()->rect().contains(inViewport));
  QTest::mouseClick(allow, Qt::LeftButton);
  main.runUntilIdle();
  EXPECT_EQ(sample.voice->requestCount(), 1);
}

}  // namespace
}  // namespace quorvel
