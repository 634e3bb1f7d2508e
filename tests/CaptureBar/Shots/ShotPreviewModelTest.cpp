/*
 * These tests drive the preview of a just saved shot through its whole life: shown, timed, acted
 * on and hidden. A model is built over fakes for files, trash, settings and clock, and its
 * coroutines run on a manual executor, so nothing moves until a test advances the clock or runs
 * the executor. Assertions then read the model's shot and notice beside what the fakes recorded.
 * The last test checks a group of sinks that passes one shot along in turn.
 */
#include "CaptureBar/Shots/ShotPreviewModel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "CaptureBar/Doubles/CollectingShotSink.h"
#include "CaptureBar/Doubles/FakeShotFiles.h"
#include "CaptureBar/Doubles/FakeShotTrash.h"
#include "CaptureBar/Doubles/InMemoryCaptureSettings.h"
#include "CaptureBar/Doubles/ManualCountdownClock.h"
#include "CaptureBar/Shots/ShotSinkGroup.h"
#include "HeldSink.h"
#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "SampleShots.h"

namespace quorvel {
namespace {

using Notice = ShotPreviewModel::Notice;
using Direction = AreaSelection::Direction;

const SavedShot firstShot{"/home/me/Pictures/first.png", capturedAt, 4, 3, "Example Notes"};
const SavedShot secondShot{"/home/me/Pictures/second.png", capturedAt, 8, 6, std::nullopt};

CaptureOptions hidingAfter(PreviewAutoHide autoHide) {
  CaptureOptions options;
  options.previewAutoHide = autoHide;
  return options;
}

// A copier whose answer the test gives.
class HeldCopier final : public ShotFileCopying {
 public:
  // Records the file first, then suspends with its continuation parked in held, so a test can look
  // at the model while the copy is still under way.
  Task<bool> copyShotFile(std::filesystem::path file) override {
    files.push_back(file);
    co_return co_await withContinuation<bool>([this](Continuation<bool> answer) { held.emplace(answer); });
  }
  // Needs a copy that is waiting, since the optional is dereferenced unchecked. The exchange
  // empties held before resuming, so a copy started by the resumed code can park its own
  // continuation there.
  void answer(bool copied) { std::exchange(held, std::nullopt)->resume(copied); }

  std::vector<std::filesystem::path> files;

 private:
  std::optional<Continuation<bool>> held;
};

class ShotPreviewModelTest : public ::testing::Test {
 protected:
  std::shared_ptr<ShotPreviewModel> makeModel(std::shared_ptr<ShotFileCopying> copier,
                                              std::shared_ptr<ShotAnnotating> annotator) {
    auto made = ShotPreviewModel::make(main, std::move(copier), files, trash, std::move(annotator), settings, clock);
    made->shotObserver = [this] { ++shotObserverCalls; };
    return made;
  }

  // Ends the waits still running, so that no task outlives the test.
  void TearDown() override {
    // The model is null after the test that resets it.
    if (model) model->dismiss();
    main.runUntilIdle();
  }

  // Shows the shot and lets the auto-hide wait begin.
  void show(const SavedShot& shot, std::optional<Notice> notice = std::nullopt) {
    model->show(shot, notice);
    main.runUntilIdle();
  }

  // The clock only wakes the sleepers whose time has come; the executor must run afterwards for
  // the woken wait to hide the shot.
  void advance(double seconds) {
    clock->advance(seconds);
    main.runUntilIdle();
  }

  ManualExecutor main;
  std::shared_ptr<FakeShotFiles> files = std::make_shared<FakeShotFiles>(true);
  std::shared_ptr<FakeShotTrash> trash = std::make_shared<FakeShotTrash>(std::nullopt);
  std::shared_ptr<InMemoryCaptureSettings> settings =
      std::make_shared<InMemoryCaptureSettings>(hidingAfter(PreviewAutoHide::fiveSeconds));
  std::shared_ptr<ManualCountdownClock> clock = std::make_shared<ManualCountdownClock>();
  int shotObserverCalls = 0;
  // Declared last because makeModel reads main, files, trash, settings and clock, and members are
  // initialised in order of declaration. The same fake serves as copier, file shower and
  // annotator.
  std::shared_ptr<ShotPreviewModel> model = makeModel(files, files);
};

TEST_F(ShotPreviewModelTest, ShowsASavedShotAndHidesItselfAfterTheDelay) {
  int observed = 0;
  const auto token = model->observe([&] { ++observed; });
  spawn(main, model->shotSaved(firstShot));
  main.runUntilIdle();

  EXPECT_EQ(model->shot(), firstShot);
  EXPECT_EQ(model->notice(), std::nullopt);
  EXPECT_EQ(shotObserverCalls, 1);
  EXPECT_EQ(observed, 1);
  EXPECT_EQ(clock->requestedSleeps(), std::vector<double>{5});

  // 4.5 seconds of the 5 leave the shot up, and the last half second takes it down. Showing and
  // hiding each reach both observers once.
  advance(4.5);
  EXPECT_EQ(model->shot(), firstShot);
  advance(0.5);
  EXPECT_EQ(model->shot(), std::nullopt);
  EXPECT_EQ(shotObserverCalls, 2);
  EXPECT_EQ(observed, 2);
}

TEST_F(ShotPreviewModelTest, ANewShotReplacesTheWaitAndTheNoticeOfTheOneBefore) {
  show(firstShot, Notice::copied());
  // The second shot arrives at second 3. At second 5, when the first wait would have ended, it
  // must still be up; it goes at second 8, five after its own start.
  advance(3);
  show(secondShot);

  EXPECT_EQ(model->notice(), std::nullopt);
  EXPECT_EQ(clock->sleeperCount(), 1U);
  advance(2);
  EXPECT_EQ(model->shot(), secondShot);
  advance(3);
  EXPECT_EQ(model->shot(), std::nullopt);
}

TEST_F(ShotPreviewModelTest, StaysWhileThePointerRestsOnItThenWaitsTheWholeDelay) {
  // Entering before the shot is shown counts as well: no sleep is requested, so 60 seconds pass
  // without effect. Leaving starts a full five seconds, of which 4 are not enough and 1 more is.
  model->pointerEntered();
  show(firstShot);
  EXPECT_EQ(clock->sleeperCount(), 0U);
  advance(60);
  EXPECT_EQ(model->shot(), firstShot);

  model->pointerExited();
  main.runUntilIdle();
  advance(4);
  EXPECT_EQ(model->shot(), firstShot);
  advance(1);
  EXPECT_EQ(model->shot(), std::nullopt);
}

TEST_F(ShotPreviewModelTest, ReadsTheDelayAfreshAtEveryRestart) {
  settings->saveCaptureOptions(hidingAfter(PreviewAutoHide::never));
  show(firstShot);
  EXPECT_EQ(clock->requestedSleeps(), std::vector<double>{});

  settings->saveCaptureOptions(hidingAfter(PreviewAutoHide::thirtySeconds));
  // Leaving restarts the wait even though the pointer had not entered, and the restart picks up
  // the thirty seconds saved meanwhile. The earlier setting had requested no sleep at all.
  model->pointerExited();
  main.runUntilIdle();
  EXPECT_EQ(clock->requestedSleeps(), std::vector<double>{30});
}

TEST_F(ShotPreviewModelTest, TheSameShotAgainRestartsTheWaitWithoutTellingTheShotObserver) {
  show(firstShot);
  // Showing an equal shot changes the notice and asks for a second sleep of 5, but leaves one
  // sleeper, so the first wait was ended rather than left to run beside it.
  show(firstShot, Notice::copyFailed());

  EXPECT_EQ(shotObserverCalls, 1);
  EXPECT_EQ(model->notice(), Notice::copyFailed());
  EXPECT_EQ(clock->requestedSleeps(), (std::vector<double>{5, 5}));
  EXPECT_EQ(clock->sleeperCount(), 1U);

  // The first dismiss raises the count from 1 to 2; the second finds no shot and tells nobody.
  model->dismiss();
  model->dismiss();
  EXPECT_EQ(shotObserverCalls, 2);
}

TEST_F(ShotPreviewModelTest, AWaitThatOutlivesTheModelEndsQuietly) {
  show(firstShot);
  // The sleeping task must not keep needing the model: when it wakes five seconds later, it has to
  // finish without touching what is gone.
  model.reset();
  advance(5);
  EXPECT_EQ(clock->sleeperCount(), 0U);
}

TEST_F(ShotPreviewModelTest, CopyReportsItsOutcomeAndKeepsThePreview) {
  show(firstShot);
  EXPECT_TRUE(model->handle(CaptureKey::ofCharacter("c")));
  main.runUntilIdle();
  EXPECT_EQ(model->notice(), Notice::copied());
  EXPECT_EQ(files->copied(), std::vector<std::filesystem::path>{firstShot.fileURL});
  // The second 5 comes from the finished copy, which restarts the wait so that its notice can be
  // read for the full delay.
  EXPECT_EQ(clock->requestedSleeps(), (std::vector<double>{5, 5}));

  files->copies = false;
  spawn(main, model->copy());
  main.runUntilIdle();
  EXPECT_EQ(model->notice(), Notice::copyFailed());
  EXPECT_EQ(model->shot(), firstShot);
}

TEST_F(ShotPreviewModelTest, OneActionAtATimeAndLateAnswersAreDropped) {
  auto copier = std::make_shared<HeldCopier>();
  model = makeModel(copier, files);
  show(firstShot);

  // All three keys count as used, yet the first copy is the one action that starts: the copier
  // sees one file and the trash none.
  EXPECT_TRUE(model->handle(CaptureKey::ofCharacter("c")));
  EXPECT_TRUE(model->handle(CaptureKey::ofCharacter("c")));
  EXPECT_TRUE(model->handle(CaptureKey::ofCharacter("d")));
  main.runUntilIdle();
  EXPECT_EQ(copier->files.size(), 1U);
  EXPECT_EQ(trash->trashed(), std::vector<std::filesystem::path>{});

  // The copy succeeds after the preview is gone, so its answer may set neither shot nor notice.
  model->dismiss();
  copier->answer(true);
  main.runUntilIdle();
  EXPECT_EQ(model->shot(), std::nullopt);
  EXPECT_EQ(model->notice(), std::nullopt);

  // A dropped answer must still free the model for the next action, or this second copy would not
  // reach the copier.
  show(secondShot);
  spawn(main, model->copy());
  main.runUntilIdle();
  EXPECT_EQ(copier->files.size(), 2U);
  copier->answer(false);
  main.runUntilIdle();
  EXPECT_EQ(model->notice(), Notice::copyFailed());
}

TEST_F(ShotPreviewModelTest, MoveToTrashHidesThePreviewOrTellsWhyNot) {
  // A failed move keeps the shot, explains itself in the notice and restarts the wait. The later
  // success hides the shot, and the trash then lists that one file, not the failed try.
  trash->setError(ShotTrashError::missing());
  show(firstShot);
  spawn(main, model->moveToTrash());
  main.runUntilIdle();
  EXPECT_EQ(model->shot(), firstShot);
  EXPECT_EQ(model->notice(), Notice::trashFailed(ShotTrashError::missing()));
  EXPECT_EQ(model->notice()->textKey(), "capture.preview.notice.trashMissing");
  EXPECT_EQ(clock->requestedSleeps(), (std::vector<double>{5, 5}));

  trash->setError(std::nullopt);
  EXPECT_TRUE(model->handle(CaptureKey::ofCharacter("d")));
  main.runUntilIdle();
  EXPECT_EQ(model->shot(), std::nullopt);
  EXPECT_EQ(model->notice(), std::nullopt);
  EXPECT_EQ(trash->trashed(), std::vector<std::filesystem::path>{firstShot.fileURL});
}

// Letters are matched by case, so "C" is refused while "c" is a command. Keys the preview does not
// use return false, which leaves them to the caller.
TEST_F(ShotPreviewModelTest, HandlesEscapeAndItsLettersExactly) {
  struct Case {
    CaptureKey key;
    bool used;
    bool hides;
  };
  const Case cases[] = {
      {CaptureKey::escape(), true, true},
      {CaptureKey::confirm(), false, false},
      {CaptureKey::arrow(Direction::left, false, false), false, false},
      {CaptureKey::ofCharacter("C"), false, false},
      {CaptureKey::ofCharacter("x"), false, false},
      {CaptureKey::ofCharacter("f"), true, true},
      {CaptureKey::ofCharacter("a"), true, true},
  };
  for (const Case& c : cases) {
    show(firstShot);
    EXPECT_EQ(model->handle(c.key), c.used) << static_cast<int>(c.key.kind) << c.key.character;
    // Read without running the executor, so hiding has to happen inside handle itself. Cases that
    // leave the shot up are followed by a show of the same shot.
    EXPECT_EQ(model->shot().has_value(), !c.hides) << static_cast<int>(c.key.kind) << c.key.character;
  }
  EXPECT_EQ(files->revealed(), std::vector<std::filesystem::path>{firstShot.fileURL});
  EXPECT_EQ(files->annotated(), std::vector<SavedShot>{firstShot});

  model->dismiss();
  EXPECT_FALSE(model->handle(CaptureKey::escape()));
  EXPECT_FALSE(model->handle(CaptureKey::ofCharacter("c")));
}

TEST_F(ShotPreviewModelTest, AShowInFilesThatNothingCarriesOutBringsTheShotBackSayingSo) {
  show(firstShot);
  // The preview hides at once, before it is known whether the file could be shown; a later failure
  // brings the same shot back with a notice.
  model->showInFinder();
  EXPECT_EQ(model->shot(), std::nullopt);
  files->failReveals();
  EXPECT_EQ(model->shot(), firstShot);
  EXPECT_EQ(model->notice(), Notice::revealFailed());

  model->showInFinder();
  show(secondShot);
  files->failReveals();
  EXPECT_EQ(model->shot(), secondShot) << "a newer shot keeps its place";
  EXPECT_EQ(model->notice(), std::nullopt);
}

TEST_F(ShotPreviewModelTest, WithoutAnAnnotatorThereIsNoAnnotate) {
  // A null annotator is allowed: the "a" key goes unused and a direct annotate call leaves the
  // preview as it was.
  model = makeModel(files, nullptr);
  show(firstShot);

  EXPECT_FALSE(model->showsAnnotate());
  EXPECT_FALSE(model->handle(CaptureKey::ofCharacter("a")));
  model->annotate();
  EXPECT_EQ(model->shot(), firstShot);
  EXPECT_EQ(files->annotated(), std::vector<SavedShot>{});
}

TEST(ShotPreviewNotice, NamesTheTextOfEachCase) {
  EXPECT_EQ(Notice::copied().textKey(), "capture.preview.notice.copied");
  EXPECT_EQ(Notice::copyFailed().textKey(), "capture.preview.notice.copyFailed");
  EXPECT_EQ(Notice::revealFailed().textKey(), "capture.preview.notice.revealFailed");
  EXPECT_EQ(Notice::trashFailed(ShotTrashError::notPermitted()).textKey(), "capture.preview.notice.trashNotPermitted");
  // The key keeps its %lld placeholder, so codes 5 and 6 share one text key; the notices still
  // differ because the comparison includes the code.
  EXPECT_EQ(Notice::trashFailed(ShotTrashError::failed(5)).textKey(), "capture.preview.notice.trashFailed %lld");
  EXPECT_NE(Notice::trashFailed(ShotTrashError::failed(5)), Notice::trashFailed(ShotTrashError::failed(6)));
}

TEST(ShotSinkGroup, HandsTheShotToEachSinkOnlyAfterTheOneBeforeReturned) {
  ManualExecutor main;
  auto first = std::make_shared<testing::HeldSink>();
  auto second = std::make_shared<testing::HeldSink>();
  auto last = std::make_shared<CollectingShotSink>();
  ShotSinkGroup group({first, second, last});

  // The group's task finishes only after the last sink has returned, so the handle is still
  // unfinished while the second one holds the shot.
  const auto handle = spawn(main, group.shotSaved(firstShot));
  main.runUntilIdle();
  EXPECT_EQ(first->received.size(), 1U);
  EXPECT_EQ(second->received.size(), 0U);

  first->release();
  main.runUntilIdle();
  EXPECT_EQ(second->received, std::vector<SavedShot>{firstShot});
  EXPECT_EQ(last->shots(), std::vector<SavedShot>{});
  EXPECT_FALSE(handle.isFinished());

  second->release();
  main.runUntilIdle();
  EXPECT_EQ(last->shots(), std::vector<SavedShot>{firstShot});
  EXPECT_TRUE(handle.isFinished());

  // With no sinks there is nothing to wait for, and the task must still complete.
  ShotSinkGroup empty({});
  const auto nothing = spawn(main, empty.shotSaved(firstShot));
  main.runUntilIdle();
  EXPECT_TRUE(nothing.isFinished());
}

}  // namespace
}  // namespace quorvel
