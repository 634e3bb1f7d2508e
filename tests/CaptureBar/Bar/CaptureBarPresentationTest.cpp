/*
 * Checks how the capture bar opens, closes and copes with answers that arrive late. Presenting the
 * bar starts a window listing, and once that has ended an area entry also freezes the screen for
 * the magnifier. Both run as tasks on main, and held doubles let a test decide when each one is
 * answered. The generation count rises when a presentation starts and when it is cancelled, and
 * results from an earlier presentation must not change the current one. The permission tests cover
 * the detour the bar takes when the listing reports that screen recording is not allowed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "CaptureBarFixture.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel::testing {
namespace {

using CaptureBarPresentationTest = CaptureBarTest;

TEST_F(CaptureBarPresentationTest, ToggleOpensOnTheStoredEntryInOneStageChangeAndClosesAgain) {
  CaptureOptions stored;
  stored.entry = shotWindow;
  settings->saveCaptureOptions(stored);
  // The model is rebuilt after the options are saved, so that it can open on the stored entry.
  model = makeModel();
  int observed = 0;
  const auto token = model->observe([&] { ++observed; });

  model->toggle();

  EXPECT_EQ(model->stage(), Stage::selecting(shotWindow));
  // Opening must reach the selecting stage in a single change. An observer that saw an
  // intermediate stage would make this count 2.
  EXPECT_EQ(stageObserverCalls, 1);
  EXPECT_EQ(model->generation(), 1);
  EXPECT_EQ(model->layout(), twoDisplays());
  EXPECT_TRUE(model->presentationStartedUptime().has_value());
  EXPECT_GT(observed, 0);
  // The listing is a task on main, so the bar is already usable before main has run and the
  // windows are known.
  EXPECT_FALSE(model->windowsAreListed());

  main.runUntilIdle();
  EXPECT_TRUE(model->windowsAreListed());
  EXPECT_EQ(model->windows().windows(), FakeWindowLister::sampleWindows());

  model->toggle();
  EXPECT_EQ(model->stage(), Stage::cancelled());
  EXPECT_EQ(stageObserverCalls, 2);
  // Cancelling raises the generation as well, which is what makes work still in flight
  // recognisable as stale.
  EXPECT_EQ(model->generation(), 2);
  model->dismiss();
  EXPECT_EQ(model->stage(), Stage::hidden());
}

TEST_F(CaptureBarPresentationTest, OperationsOutOfTheirStagesChangeNothing) {
  model->cancel();
  EXPECT_EQ(model->generation(), 0);
  EXPECT_EQ(stageObserverCalls, 0);

  model->present(shotArea);
  const std::optional<double> startedAt = model->presentationStartedUptime();
  // A second present while the bar is open is ignored: the entry, start time and generation stay,
  // and the displays are not read again. The dismiss after it is ignored too, because the bar is
  // still selecting.
  model->present(shotWindow);
  model->dismiss();
  EXPECT_EQ(model->stage(), Stage::selecting(shotArea));
  EXPECT_EQ(model->presentationStartedUptime(), startedAt);
  EXPECT_EQ(model->generation(), 1);
  EXPECT_EQ(displays->readCount(), 1);

  model->cancel();
  // Repeating the cancel must not raise the generation a second time, so it stays at 2: one for
  // the presentation and one for the first cancel.
  model->cancel();
  EXPECT_EQ(model->generation(), 2);
  EXPECT_FALSE(model->select(shotWindow));
  EXPECT_EQ(model->stage(), Stage::cancelled());
}

TEST_F(CaptureBarPresentationTest, ARecordEntryIsRefusedWhileASeriesRunsAndTakenAsAnAreaWithoutLauncher) {
  model->activity = [] { return CaptureActivity::series; };
  model->present(CaptureEntry::record(RecordMode::area));
  // The refused record entry is replaced by the area shot, but the bar stops at the presented
  // stage and does not start selecting, so the block can be shown.
  EXPECT_EQ(model->stage(), Stage::presented());
  EXPECT_EQ(model->options().entry, shotArea);
  EXPECT_EQ(model->seriesBlock(), SeriesBlock::series);
  EXPECT_EQ(stageObserverCalls, 1);
  model->cancel();

  // Without a recording launcher the record entry is not offered at all. Asking for one then
  // quietly becomes an ordinary area selection.
  recordings = nullptr;
  model = makeModel();
  EXPECT_FALSE(model->showsRecordEntry());
  EXPECT_EQ(model->entries(),
            (std::vector<CaptureEntry>{shotArea, shotWindow, CaptureEntry::shot(ShotMode::fullScreen)}));
  model->present(CaptureEntry::record(RecordMode::screen));
  EXPECT_EQ(model->stage(), Stage::selecting(shotArea));
  EXPECT_EQ(model->options().entry, shotArea);
}

TEST_F(CaptureBarPresentationTest, TheSeriesBlockIsFixedForThePresentation) {
  CaptureActivity running = CaptureActivity::recording;
  model->activity = [&] { return running; };
  model->present(shotArea);
  // The activity is sampled when the bar is presented. A recording that ends afterwards must not
  // change the block while the bar is open.
  running = CaptureActivity::idle;
  EXPECT_EQ(model->presentedActivity(), CaptureActivity::recording);
  EXPECT_EQ(model->seriesBlock(), SeriesBlock::recording);
}

TEST_F(CaptureBarPresentationTest, SavesOnlyOptionsThatDiffer) {
  int observed = 0;
  const auto token = model->observe([&] { ++observed; });
  // Setting equal options neither writes to the settings nor wakes the observers. Only a real
  // difference does both, once each.
  model->setOptions(model->options());
  EXPECT_EQ(settings->saveCount(), 0);
  EXPECT_EQ(observed, 0);

  model->setOptions(withSelfTimer(SelfTimer::tenSeconds));
  EXPECT_EQ(settings->saveCount(), 1);
  EXPECT_EQ(settings->loadCaptureOptions().selfTimer, SelfTimer::tenSeconds);
  EXPECT_EQ(observed, 1);
}

TEST_F(CaptureBarPresentationTest, AWindowListOfAnEarlierPresentationIsDropped) {
  const auto held = std::make_shared<HeldWindowLister>();
  lister = held;
  model = makeModel();

  model->present(shotWindow);
  main.runUntilIdle();
  model->cancel();
  // This answer belongs to a presentation that has been cancelled, so its windows must not appear
  // in the model.
  held->answers.give(FakeWindowLister::sampleWindows());
  main.runUntilIdle();
  EXPECT_FALSE(model->windowsAreListed());
  EXPECT_TRUE(model->windows().windows().empty());

  model->present(shotWindow);
  main.runUntilIdle();
  model->cancel();
  model->present(shotWindow);
  main.runUntilIdle();
  ASSERT_EQ(held->answers.waiting(), 2U);
  // Answers go to the waiting listings in the order they were asked for. This one reaches the
  // cancelled presentation and is dropped; the next one, holding just the notes window, reaches
  // the current presentation and is kept.
  held->answers.give(FakeWindowLister::sampleWindows());
  main.runUntilIdle();
  EXPECT_FALSE(model->windowsAreListed());
  held->answers.give(std::vector<ListedWindow>{notesWindow()});
  main.runUntilIdle();
  EXPECT_TRUE(model->windowsAreListed());
  EXPECT_EQ(model->windows().windows(), std::vector<ListedWindow>{notesWindow()});
}

TEST_F(CaptureBarPresentationTest, AFailedListingLeavesTheBarUsableWithoutWindows) {
  lister = std::make_shared<FakeWindowLister>(FakeWindowLister::sampleWindows(), WindowListingError::failed(3));
  const auto reader = std::make_shared<FakeScreenPixelReader>(true);
  pixels = reader;
  model = makeModel();

  presentAndList(shotArea);

  EXPECT_EQ(model->stage(), Stage::selecting(shotArea));
  EXPECT_FALSE(model->windowsAreListed());
  // The freeze waits for the listing to end, not to succeed, so a failed listing still gives the
  // area entry its stills.
  EXPECT_EQ(reader->freezeCount(), 1);
}

TEST_F(CaptureBarPresentationTest, AMissingPermissionFromTheListingStopsTheCountdownAndKeepsTheStills) {
  const auto held = std::make_shared<HeldWindowLister>();
  lister = held;
  model = makeModel();
  model->setOptions(withSelfTimer(SelfTimer::fiveSeconds));
  model->present(shotArea);
  main.runUntilIdle();
  // An area does not need the window list, so the countdown can begin while the listing is still
  // held.
  drawArea({100, 100, 200, 150});
  model->confirm();
  main.runUntilIdle();
  ASSERT_EQ(model->stage(), Stage::countingDown(5));
  const int generation = static_cast<int>(model->generation());

  held->answers.give(unexpected(WindowListingError::screenRecordingNotAllowed()));
  main.runUntilIdle();

  EXPECT_EQ(model->stage(), Stage::explainingScreenRecording(false));
  EXPECT_EQ(model->pendingTarget(), std::nullopt);
  // The explanation is part of the same presentation. The generation stays as it was, while the
  // pending target is dropped.
  EXPECT_EQ(model->generation(), generation);
  // Ten seconds is well past the five of the timer, which shows that the countdown was really
  // stopped and can no longer capture.
  advance(10);
  EXPECT_EQ(model->stage(), Stage::explainingScreenRecording(false));
  EXPECT_TRUE(capturer->requests().empty());
}

// Sets up the missing permission and the held answers to it. A test must assign lister and
// permission and rebuild the model before calling explain(); otherwise the error is set on a
// lister the model does not use.
class CaptureBarPermissionTest : public CaptureBarTest {
 protected:
  // Opens the bar on an area entry and lets the listing find the permission missing.
  void explain() {
    windowLister->setError(WindowListingError::screenRecordingNotAllowed());
    presentAndList(shotArea);
    ASSERT_EQ(model->stage(), Stage::explainingScreenRecording(false));
    // The error is cleared again so that the next listing, after a grant or in a new presentation,
    // succeeds.
    windowLister->setError(std::nullopt);
  }

  // Runs the task only as far as it can go. With a held permission it is then still waiting, and
  // the test supplies the answer afterwards.
  void ask(Task<void> asking) {
    spawn(main, std::move(asking));
    main.runUntilIdle();
  }

  std::shared_ptr<FakeWindowLister> windowLister =
      std::make_shared<FakeWindowLister>(FakeWindowLister::sampleWindows(), std::nullopt);
  std::shared_ptr<HeldPermission> held = std::make_shared<HeldPermission>();
};

TEST_F(CaptureBarPermissionTest, AskingIsOnlyForTheExplanationAndARefusalIsRemembered) {
  lister = windowLister;
  permission = held;
  model = makeModel();

  // The bar is hidden here, so the request must not reach the system permission prompt.
  ask(model->requestScreenRecording());
  EXPECT_EQ(held->requests, 0);

  explain();
  ask(model->requestScreenRecording());
  EXPECT_EQ(held->requests, 1);
  held->answers.give(false);
  main.runUntilIdle();
  // The flag turns true once a request has been refused, and a recheck that is refused again must
  // not reset it.
  EXPECT_EQ(model->stage(), Stage::explainingScreenRecording(true));

  ask(model->recheckScreenRecording());
  held->answers.give(false);
  main.runUntilIdle();
  EXPECT_EQ(model->stage(), Stage::explainingScreenRecording(true));
}

TEST_F(CaptureBarPermissionTest, AGrantListsTheWindowsAgainAndSelectsTheStoredEntry) {
  lister = windowLister;
  permission = held;
  model = makeModel();
  explain();
  // The entry changes while the explanation is showing. The grant has to select this one, not the
  // area entry the bar was opened with.
  model->setOptions([&] {
    CaptureOptions options = model->options();
    options.entry = shotWindow;
    return options;
  }());

  ask(model->recheckScreenRecording());
  held->answers.give(true);
  settle();

  EXPECT_EQ(model->stage(), Stage::selecting(shotWindow));
  EXPECT_TRUE(model->windowsAreListed());
  // One listing failed and one followed the grant. The displays were read once, because the same
  // presentation goes on.
  EXPECT_EQ(windowLister->listCount(), 2);
  EXPECT_EQ(displays->readCount(), 1);
}

TEST_F(CaptureBarPermissionTest, AGrantAfterTheBarMovedOnChangesNothing) {
  lister = windowLister;
  permission = held;
  model = makeModel();
  explain();
  ask(model->requestScreenRecording());
  model->cancel();
  held->answers.give(true);
  settle();
  EXPECT_EQ(model->stage(), Stage::cancelled());
  // The grant arrived after the cancel, so it must not start another listing.
  EXPECT_EQ(windowLister->listCount(), 1);

  explain();
  ask(model->requestScreenRecording());
  model->cancel();
  model->present(shotWindow);
  // This refusal answers the cancelled presentation. Applied to the new one, it would replace the
  // selection with the explanation.
  held->answers.give(false);
  settle();
  EXPECT_EQ(model->stage(), Stage::selecting(shotWindow));
}

class CaptureBarFreezeTest : public CaptureBarTest {
 protected:
  // The held doubles are initialised before this body runs, and the model is rebuilt so that it
  // uses them in place of the ones it was first given.
  CaptureBarFreezeTest() {
    lister = heldLister;
    pixels = reader;
    model = makeModel();
  }

  std::shared_ptr<HeldWindowLister> heldLister = std::make_shared<HeldWindowLister>();
  std::shared_ptr<HeldPixelReader> reader = std::make_shared<HeldPixelReader>();
};

// A freeze needs both an area entry and a finished listing. Choosing the area while the listing is
// held starts nothing; the end of the listing does.
TEST_F(CaptureBarFreezeTest, FreezesOnceForAnAreaEntryAfterTheListingHasEnded) {
  model->present(shotWindow);
  main.runUntilIdle();
  model->choose(shotArea);
  main.runUntilIdle();
  EXPECT_EQ(reader->answers.waiting(), 0U);

  heldLister->answers.give(FakeWindowLister::sampleWindows());
  main.runUntilIdle();
  EXPECT_EQ(reader->answers.waiting(), 1U);
  model->choose(shotWindow);
  model->choose(shotArea);
  main.runUntilIdle();
  // Leaving the area entry and returning while the freeze is pending must not ask for a second
  // one.
  EXPECT_EQ(reader->answers.waiting(), 1U);

  model->pointerMoved({50, 50}, DisplayID{1});
  // The pointer is in place, but there are no pixels to magnify until the freeze has been
  // answered.
  EXPECT_EQ(model->magnifierPixels(), std::nullopt);
  reader->answers.give({});
  main.runUntilIdle();
  ASSERT_TRUE(model->magnifierPixels().has_value());
  EXPECT_EQ(reader->stills.freezeCount(), 1);
}

TEST_F(CaptureBarFreezeTest, AWindowEntryNeverFreezes) {
  model->present(shotWindow);
  main.runUntilIdle();
  heldLister->answers.give(FakeWindowLister::sampleWindows());
  main.runUntilIdle();
  model->choose(CaptureEntry::shot(ShotMode::fullScreen));
  main.runUntilIdle();
  EXPECT_EQ(reader->answers.waiting(), 0U);
}

// A freeze cannot be called back once it has started, so the cancelled presentation cleans up when
// the answer arrives. Stills are held by one reader for all presentations: discarding them for a
// stale freeze is right only when no newer presentation relies on them.
TEST_F(CaptureBarFreezeTest, AStaleFreezeIsDiscardedOnceUnlessANewerOneHoldsStills) {
  model->present(shotArea);
  main.runUntilIdle();
  heldLister->answers.give(FakeWindowLister::sampleWindows());
  main.runUntilIdle();
  ASSERT_EQ(reader->answers.waiting(), 1U);

  model->cancel();
  EXPECT_EQ(reader->stills.discardCount(), 0);
  reader->answers.give({});
  main.runUntilIdle();
  EXPECT_EQ(reader->stills.discardCount(), 1);

  model->present(shotArea);
  main.runUntilIdle();
  heldLister->answers.give(FakeWindowLister::sampleWindows());
  main.runUntilIdle();
  model->cancel();
  model->present(shotArea);
  main.runUntilIdle();
  heldLister->answers.give(FakeWindowLister::sampleWindows());
  main.runUntilIdle();
  // Two freezes are waiting now. The first answer is for the cancelled presentation, and the
  // discard count must stay put because the second presentation has its own freeze under way.
  ASSERT_EQ(reader->answers.waiting(), 2U);
  const int discarded = reader->stills.discardCount();
  reader->answers.give({});
  main.runUntilIdle();
  EXPECT_EQ(reader->stills.discardCount(), discarded);
  reader->answers.give({});
  main.runUntilIdle();
  EXPECT_EQ(reader->stills.discardCount(), discarded);
  model->pointerMoved({50, 50}, DisplayID{1});
  EXPECT_TRUE(model->magnifierPixels().has_value());
}

TEST_F(CaptureBarPresentationTest, CanConfirmAnAreaOnlyOnceTheDragHasEnded) {
  presentAndList(shotArea);
  model->pointerDown({10, 10}, DisplayID{1});
  model->pointerDragged({110, 60});
  EXPECT_FALSE(model->canConfirm());
  // Confirming in the middle of a drag is ignored. Otherwise a half-drawn area could be captured.
  model->confirm();
  main.runUntilIdle();
  EXPECT_EQ(model->stage(), Stage::selecting(shotArea));

  model->pointerUp();
  EXPECT_TRUE(model->canConfirm());
  // The target carries the dragged rectangle, 110 - 10 by 60 - 10, together with the display it
  // was drawn on.
  EXPECT_EQ(model->targets(shotArea)->screenshot, ScreenshotTarget(AreaTarget{{10, 10, 100, 50}, DisplayID{1}}));
}

}  // namespace
}  // namespace quorvel::testing
