/*
 * Drives the export window's model from opening a recording to the finished file, and checks what
 * it asks of a fake player, revealer and sharer. Opening, estimating and exporting finish later
 * than the call that starts them, so a test calls run() before it looks at their result; a check
 * placed ahead of run() is there to see the state in between. hold() stops the fake exporter at a
 * gate, which lets a test act while work is under way. The player's call log shows what the window
 * asked for, and send() plays the player's answers back into it.
 */
#include "Export/Models/ExportWindowModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Export/Doubles/FakeExportPlayer.h"
#include "Export/Doubles/FakeExportRevealer.h"
#include "Export/Doubles/FakeExportSharer.h"
#include "Models/ExportModelFixture.h"

namespace quorvel {
namespace {

// Members are initialised in the order they are declared, so the three fakes must stay above
// window, whose initialiser passes them on. The constructor body runs after that and can hook both
// callbacks onto a finished window.
class ExportWindowModelTest : public testing::ExportModelFixture {
 protected:
  ExportWindowModelTest() {
    window->onDone = [this] { ++doneCount; };
    window->onExported = [this](const ExportedFile& file) { exported.push_back(file); };
  }

  // The sample source shown and ready, with the first estimate in.
  void showSample(ExportFormat format = ExportFormat::gif) {
    window->open("/Recordings/Notes.mov", format);
    run();
    // ASSERT_EQ returns from the function it stands in without a value, which is why this helper
    // has to be void.
    ASSERT_EQ(window->phase(), ExportWindowPhase::ready());
  }
  // Follows exportModel() without a check, so call it once a source is shown, after showSample()
  // or an opening that has run.
  ExportTrimModel& trim() { return window->exportModel()->trim(); }
  int count(auto isCall) const {
    int found = 0;
    for (const FakeExportPlayer::Call& call : player->calls()) found += isCall(call) ? 1 : 0;
    return found;
  }
  int pauses() const {
    return count(
        [](const FakeExportPlayer::Call& call) { return std::holds_alternative<FakeExportPlayer::Pause>(call); });
  }

  std::shared_ptr<FakeExportPlayer> player = std::make_shared<FakeExportPlayer>();
  std::shared_ptr<FakeExportRevealer> revealer = std::make_shared<FakeExportRevealer>();
  std::shared_ptr<FakeExportSharer> sharer = std::make_shared<FakeExportSharer>();
  // The clock and the zone are passed in, so a file name built from a time does not depend on the
  // machine that runs the tests.
  std::shared_ptr<ExportWindowModel> window = ExportWindowModel::make(
      main, {exporter, folders, nullptr, player, revealer, sharer}, testing::exportTestNow, std::string("UTC"));
  int doneCount = 0;
  std::vector<ExportedFile> exported;
};

TEST_F(ExportWindowModelTest, AScriptedGIFExportFromOpeningToTheFile) {
  window->open("/Recordings/Notes 2026-10-08 14.03.22.mov", ExportFormat::gif);
  EXPECT_EQ(window->phase(), ExportWindowPhase::opening());
  run();
  ASSERT_EQ(window->phase(), ExportWindowPhase::ready());
  EXPECT_EQ(player->calls().front(), FakeExportPlayer::Call(FakeExportPlayer::Load{FakeExporter::sampleSource().url}));

  // The sample runs at 30 frames a second, so 0.5 s is frame 15 and 2.5 s is frame 75. The end
  // index is exclusive: marking the end on frame 75 keeps that frame and gives 76. Key 124 then
  // moves the end one on to 77, and key 123 with its first flag set moves the start ten back to 5.
  window->scrub(0.5);
  ASSERT_TRUE(window->handle(*ExportTrimKey::of(34, "i", false, false, false, false), ExportTrimEdge::start));
  window->scrub(2.5);
  ASSERT_TRUE(window->handle(*ExportTrimKey::of(31, "o", false, false, false, false), ExportTrimEdge::end));
  window->handle(*ExportTrimKey::of(124, std::nullopt, false, false, false, false), ExportTrimEdge::end);
  window->handle(*ExportTrimKey::of(123, std::nullopt, true, false, false, false), ExportTrimEdge::start);
  EXPECT_EQ(trim().startIndex(), 5);
  EXPECT_EQ(trim().endIndex(), 77);
  // The last edit was to the start, so the player has to show the new first frame and not the one
  // last scrubbed to.
  EXPECT_EQ(player->shown(), FakeExporter::sampleSource().cuts.boundary(5));

  const std::shared_ptr<ExportModel> model = window->exportModel();
  model->setGIFWidth(ExportGIFWidth::w640);
  model->setGIFFrameRate(ExportGIFFrameRate::fps10);
  // Checked before run(): changing an option drops the old estimate at once, and the new one
  // arrives with the queued work.
  EXPECT_EQ(model->estimate(), ExportSizeEstimate::estimating());
  run();
  EXPECT_EQ(model->estimate(), ExportSizeEstimate::about({5'000, 30, 30}));
  EXPECT_EQ(model->outputSize(), (ExportPixelSize{640, 360}));

  std::vector<ExportPhase> phases;
  const auto token = model->observe([&] { phases.push_back(model->phase()); });
  ASSERT_TRUE(window->handle(ExportWindowKey::confirm));
  run();
  ASSERT_EQ(exported.size(), 1u);
  EXPECT_EQ(exported[0].url, "/GIFs/GIF 2026-10-08 14.03.22.gif");
  EXPECT_EQ(exported[0].pixelSize, (ExportPixelSize{640, 360}));
  ASSERT_GE(phases.size(), 2u);
  // The last phase is the finished one, so the entry before it shows that progress reached its
  // full value first.
  EXPECT_EQ(phases[phases.size() - 2], ExportPhase::exporting(1.0));
  EXPECT_EQ(window->exportedFile()->url, exported[0].url);

  window->reveal();
  window->share();
  EXPECT_EQ(revealer->revealed, std::vector<std::filesystem::path>{exported[0].url});
  EXPECT_EQ(sharer->shared, std::vector<std::filesystem::path>{exported[0].url});
  // With a finished file on show, confirm means done: it empties the window and calls onDone,
  // where earlier the same key started the export.
  EXPECT_TRUE(window->handle(ExportWindowKey::confirm));
  EXPECT_EQ(window->phase(), ExportWindowPhase::empty());
  EXPECT_EQ(doneCount, 1);
}

TEST_F(ExportWindowModelTest, ARevealOrShareThatNothingCarriedOutIsToldWhileItsFileIsShown) {
  // One row holds what differs between revealing and sharing, so both go through the same steps.
  // The fakes keep a request open until fail() answers it, which lets the test look at the time in
  // between.
  struct Case {
    const char* name;
    void (ExportWindowModel::*ask)();
    std::function<void()> fail;
    bool (ExportWindowModel::*failed)() const;
  };
  const std::vector<Case> cases{
      {"reveal", &ExportWindowModel::reveal, [this] { revealer->failReveals(); }, &ExportWindowModel::revealFailed},
      {"share", &ExportWindowModel::share, [this] { sharer->failShares(); }, &ExportWindowModel::shareFailed},
  };
  showSample();
  const auto exportOnce = [this] {
    window->start();
    run();
    ASSERT_NE(window->exportedFile(), nullptr);
  };
  for (const Case& c : cases) {
    // A shared_ptr has no ->* operator, so the window is dereferenced first; the outer parentheses
    // are needed because a call binds tighter than .* does.
    const auto ask = [&] { ((*window).*c.ask)(); };
    const auto failed = [&] { return ((*window).*c.failed)(); };
    exportOnce();
    int changes = 0;
    const auto token = window->observe([&] { ++changes; });
    ask();
    EXPECT_FALSE(failed()) << c.name << ": not before the answer";
    c.fail();
    EXPECT_TRUE(failed()) << c.name;
    // The one change is the failure itself: asking alone tells observers nothing as long as there
    // is no old failure to clear.
    EXPECT_EQ(changes, 1) << c.name;
    ask();
    EXPECT_FALSE(failed()) << c.name << ": a new ask clears the old failure";

    // Answers that come once the file is no longer shown are dropped.
    window->chooseAgain();
    // Answers the ask made just before chooseAgain(), which is still open at this point.
    c.fail();
    EXPECT_FALSE(failed()) << c.name;
    exportOnce();
    ask();
    c.fail();
    ASSERT_TRUE(failed()) << c.name;
    window->chooseAgain();
    EXPECT_FALSE(failed()) << c.name << ": Export Again starts without it";
    exportOnce();
    ask();
    window->done();
    c.fail();
    EXPECT_FALSE(failed()) << c.name;
    // done() emptied the window, and the next row's export needs a source that is ready.
    showSample();
  }
}

TEST_F(ExportWindowModelTest, OnlyTheLatestOpeningShows) {
  // The third flag holds the opening of a source. The first run() brings A to that gate, so its
  // answer comes only after B has been asked for.
  exporter->hold(false, false, true);
  window->open("/A.mov", ExportFormat::gif);
  run();
  window->open("/B.mov", ExportFormat::mp4);
  exporter->setSourceError(ExportError::of(ExportError::Kind::sourceUnreadable));
  run();
  exporter->release();
  run();
  // Both the phase and the file must be B's. A player call here would mean that A's answer had
  // been taken for the current opening.
  EXPECT_EQ(window->phase(), ExportWindowPhase::unreadable(ExportError::of(ExportError::Kind::sourceUnreadable)));
  EXPECT_EQ(window->fileURL(), std::filesystem::path("/B.mov"));
  EXPECT_TRUE(player->calls().empty()) << "A's late source showed nothing";
}

TEST_F(ExportWindowModelTest, DoneWhileOpeningDropsTheLateSource) {
  exporter->hold(false, false, true);
  window->open("/A.mov", ExportFormat::gif);
  run();
  // done() clears the file and the phase at once, without waiting for the held opening; the source
  // released later must find nothing to fill.
  window->done();
  EXPECT_EQ(window->fileURL(), std::nullopt);
  EXPECT_EQ(window->phase(), ExportWindowPhase::empty());
  EXPECT_EQ(doneCount, 1);
  exporter->release();
  run();
  EXPECT_EQ(window->phase(), ExportWindowPhase::empty());
}

TEST_F(ExportWindowModelTest, ClosingWhileExportingKeepsALeavingExportUntilItEnds) {
  // The first flag holds the export itself. Cancelling does not end the job on the spot, so the
  // window stops counting as exporting while the job stays in leavingExportCount() until run()
  // lets it finish. No release() is needed, since the cancel gets the job past its gate.
  exporter->hold(true, false, false);
  showSample();
  window->start();
  run();
  ASSERT_TRUE(window->isExporting());
  window->done();
  EXPECT_FALSE(window->isExporting());
  EXPECT_EQ(window->leavingExportCount(), 1);
  EXPECT_EQ(player->calls().back(), FakeExportPlayer::Call(FakeExportPlayer::Unload{}));
  run();
  EXPECT_EQ(window->leavingExportCount(), 0) << "cancelled at its gate, the job ended";

  exporter->hold(true, false, false);
  showSample();
  window->start();
  run();
  // Showing another source sends a running export away just as done() does, and the new source is
  // ready without waiting for it.
  window->show(testing::exportTestSource(640, 360), ExportFormat::mp4);
  EXPECT_EQ(window->leavingExportCount(), 1);
  EXPECT_EQ(window->phase(), ExportWindowPhase::ready());
  run();
  EXPECT_EQ(window->leavingExportCount(), 0);
  // Neither cancelled export may report a file, even though both jobs ran on to their end.
  EXPECT_TRUE(exported.empty());
}

TEST_F(ExportWindowModelTest, KeysWhileExporting) {
  exporter->hold(true, false, false);
  showSample();
  window->start();
  run();
  EXPECT_FALSE(window->handle(ExportWindowKey::confirm));
  // Escape works in two steps: during an export it cancels and keeps the source, and when nothing
  // is exporting it closes the window. On an empty window a key is reported as unhandled.
  EXPECT_TRUE(window->handle(ExportWindowKey::escape));
  EXPECT_EQ(window->phase(), ExportWindowPhase::ready());
  run();
  EXPECT_EQ(window->exportModel()->phase(), ExportPhase::choosing());
  EXPECT_TRUE(window->handle(ExportWindowKey::escape));
  EXPECT_EQ(window->phase(), ExportWindowPhase::empty());
  EXPECT_FALSE(window->handle(ExportWindowKey::confirm));
  EXPECT_FALSE(window->handle(ExportWindowKey::playPause));
}

TEST_F(ExportWindowModelTest, TrimmingWaitsForChoosingButScrubbingDoesNot) {
  exporter->hold(true, false, false);
  showSample();
  // Adjusting begins before the export, so that ending it below happens while the export is held.
  trim().setAdjusting(true);
  window->start();
  run();
  window->move(ExportTrimEdge::start, 1);
  window->step(ExportTrimEdge::end, -5);
  window->beginAdjusting(ExportTrimEdge::end);
  window->keepEverything();
  EXPECT_FALSE(window->handle(ExportTrimKey::markEnd(), ExportTrimEdge::end));
  // Had one of the edits got through, the stretch would not be whole, or beginAdjusting() would
  // have moved the focus to the end. Scrubbing changes no part of what is exported, so it still
  // works: 1.0 s is frame 30.
  EXPECT_TRUE(trim().isWhole());
  EXPECT_EQ(trim().focus(), ExportTrimEdge::start);
  window->scrub(1.0);
  EXPECT_EQ(trim().playheadIndex(), 30);
  EXPECT_NEAR(window->playheadSeconds(), 1.0, 1e-9);
  // Ending is let through during an export, or an adjustment begun before it would stay open.
  window->endAdjusting();
  EXPECT_FALSE(trim().isAdjusting());
  exporter->release();
  run();
}

TEST_F(ExportWindowModelTest, PlayerEventsKeepThePlayheadInTheKeptStretch) {
  showSample();
  // The sample has 90 frames, so the kept stretch becomes 10 up to but not including 80. Stepping
  // the end also puts the playhead on the last kept frame, 79.
  window->step(ExportTrimEdge::start, 10);
  window->step(ExportTrimEdge::end, -10);
  const ExportFrames& cuts = trim().frames();
  player->send(ExportPlaybackEvent::time(cuts.boundary(50)));
  EXPECT_EQ(trim().playheadIndex(), 79) << "paused: ignored";

  window->togglePlayback();
  EXPECT_TRUE(window->isPlaying());
  EXPECT_EQ(player->calls().back(),
            FakeExportPlayer::Call(FakeExportPlayer::Play{cuts.boundary(10), cuts.boundary(80)}))
      << "from the last kept frame playback starts over";
  // Times outside the stretch are held to its edges: 85 becomes 79, the last kept frame, and 2
  // becomes 10.
  player->send(ExportPlaybackEvent::time(cuts.boundary(85)));
  EXPECT_EQ(trim().playheadIndex(), 79);
  player->send(ExportPlaybackEvent::time(cuts.boundary(2)));
  EXPECT_EQ(trim().playheadIndex(), 10);
  player->send(ExportPlaybackEvent::time(cuts.boundary(42)));
  EXPECT_EQ(trim().playheadIndex(), 42);

  player->send(ExportPlaybackEvent::playing(true));
  EXPECT_TRUE(window->isPlaying());
  window->togglePlayback();
  EXPECT_FALSE(window->isPlaying());
  // Counted after the toggle, so the pause it sent is already included and the edit below must add
  // exactly one.
  const int pausesBefore = pauses();
  // A stop that follows our own pause is not a play-out. Taken for one, it would move the playhead
  // from 42 to 79.
  player->send(ExportPlaybackEvent::playing(false));
  EXPECT_EQ(trim().playheadIndex(), 42) << "the stop our own pause caused";

  window->togglePlayback();
  EXPECT_EQ(player->calls().back(),
            FakeExportPlayer::Call(FakeExportPlayer::Play{cuts.boundary(42), cuts.boundary(80)}));
  window->step(ExportTrimEdge::start, 1);
  EXPECT_FALSE(window->isPlaying()) << "an edit pauses";
  EXPECT_EQ(pauses(), pausesBefore + 1);

  // After a failure there is no picture to play, so toggling does nothing and the key is left
  // unhandled.
  player->send(ExportPlaybackEvent::failed());
  EXPECT_FALSE(window->showsPicture());
  window->togglePlayback();
  EXPECT_FALSE(window->isPlaying());
  EXPECT_FALSE(window->handle(ExportWindowKey::playPause));
}

// The player tells its last time about two pictures before the stretch's end, then that it stopped.
TEST_F(ExportWindowModelTest, AfterAPlayOutPlayStartsOverFromTheStretchsStart) {
  struct Case {
    const char* name;
    std::int64_t trimmedAtStart;
    std::int64_t trimmedAtEnd;
  };
  for (const Case& c : {Case{"whole recording", 0, 0}, Case{"trimmed", 10, 10}}) {
    SCOPED_TRACE(c.name);
    showSample();
    window->step(ExportTrimEdge::start, c.trimmedAtStart);
    window->step(ExportTrimEdge::end, -c.trimmedAtEnd);
    const ExportFrames& cuts = trim().frames();
    const std::int64_t first = trim().startIndex();
    const std::int64_t end = trim().endIndex();
    // scrub() counts from the start of the recording, while boundary() gives the frame's own time,
    // so the start time is taken off. Five frames in, the first play begins inside the stretch and
    // not at its start.
    window->scrub(cuts.boundary(first + 5).seconds() - cuts.start().seconds());
    for (int play = 0; play < 2; ++play) {
      window->togglePlayback();
      ASSERT_TRUE(window->isPlaying());
      // For the trimmed row this is frame 78 of a stretch ending at 80. The unasked stop must
      // carry the playhead on to 79, since from 78 the next play would resume for the last two
      // frames instead of starting over at 10.
      player->send(ExportPlaybackEvent::time(cuts.boundary(end - 2)));
      const int pausesBefore = pauses();
      player->send(ExportPlaybackEvent::playing(false));
      EXPECT_FALSE(window->isPlaying());
      EXPECT_EQ(pauses(), pausesBefore);
      EXPECT_EQ(trim().playheadIndex(), end - 1);
      EXPECT_EQ(player->shown(), cuts.boundary(end - 1)) << "the stretch's last picture";
      window->togglePlayback();
      EXPECT_EQ(player->calls().back(),
                FakeExportPlayer::Call(FakeExportPlayer::Play{cuts.boundary(first), cuts.boundary(end)}));
      // Pauses again, so the second round begins with a play and covers a play-out that follows a
      // restart.
      window->togglePlayback();
    }
    window->done();
  }
}

TEST_F(ExportWindowModelTest, WithoutARecordingNothingRuns) {
  EXPECT_EQ(window->playheadSeconds(), 0);
  // With no export to cancel, the answer is true straight away.
  EXPECT_TRUE(window->cancelForQuit(3));
  window->togglePlayback();
  window->reveal();
  EXPECT_TRUE(player->calls().empty());
  EXPECT_TRUE(revealer->revealed.empty());
}

TEST_F(ExportWindowModelTest, StopExportCancelsAndWaits) {
  exporter->hold(true, false, false);
  showSample();
  window->start();
  run();
  bool stopped = false;
  // stopExport() is awaited inside a task, so stopped turns true only once the wait is over. No
  // release() is called: the cancel alone must get the held export to its end.
  auto stopping = spawn(main, [&]() -> Task<void> {
    co_await window->stopExport();
    stopped = true;
  });
  run();
  EXPECT_TRUE(stopped);
  EXPECT_EQ(window->exportModel()->phase(), ExportPhase::choosing());
}

TEST(ExportWindowKey, KeyTable) {
  struct Case {
    std::uint16_t keyCode;
    bool option, command, control;
    std::optional<ExportWindowKey> key;
  };
  // Two key codes confirm. Each modifier is tried once, on a different key, and must turn a known
  // key into no key at all; 12 stands for a key with no meaning here.
  for (const Case& c : std::vector<Case>{{36, false, false, false, ExportWindowKey::confirm},
                                         {76, false, false, false, ExportWindowKey::confirm},
                                         {49, false, false, false, ExportWindowKey::playPause},
                                         {53, false, false, false, ExportWindowKey::escape},
                                         {36, false, true, false, std::nullopt},
                                         {49, true, false, false, std::nullopt},
                                         {53, false, false, true, std::nullopt},
                                         {12, false, false, false, std::nullopt}}) {
    EXPECT_EQ(exportWindowKey(c.keyCode, c.option, c.command, c.control), c.key) << c.keyCode;
  }
}

}  // namespace
}  // namespace quorvel
