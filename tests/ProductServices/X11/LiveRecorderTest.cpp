// The recorder's live side on a display of the test's own: its lookups answer from the capture bar's
// listing while that is fresh and list once more for a window the listing lacks; before they are
// pointed at the listing they list afresh; and the parts made over it record the window the chooser took.
#include <gtest/gtest.h>

#include <chrono>

#include "ProductServices/Composition/CaptureServices.h"
#include "ProductServices/Composition/RecorderPartsMaker.h"
#include "ProductServices/Composition/RecordingServices.h"
#include "ProductServices/Recorder/LiveRecorder.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/RunTask.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/Doubles/InMemorySettingsStorage.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Recording/Doubles/CollectingVideoLibrarySink.h"
#include "Recording/RecordingFeed.h"
#include "Support/TaskEnd.h"
#include "X11/ScreenFixture.h"

namespace quorvel::testing {
namespace {

// Recorded for a second by the engine's own ticker; false when the recording ended before.
Task<bool> recordedASecond(AsyncStream<VideoRecorderSnapshot>& updates) {
  bool started = false;
  while (true) {
    const std::optional<VideoRecorderSnapshot> snapshot = co_await updates.next();
    if (!snapshot) co_return false;
    if (snapshot->phase == VideoRecorderPhase::recording) started = true;
    if (started && snapshot->phase == VideoRecorderPhase::idle) co_return false;
    if (started && snapshot->recordedSeconds >= 1) co_return true;
  }
}

class LiveRecorderTest : public ScreenFixture {
 protected:
  template <class MakeTask>
  auto onMain(MakeTask makeTask) {
    auto handle = spawn(main, std::move(makeTask));
    main.runUntilIdle();
    auto result = blockingWait(handle, std::chrono::nanoseconds(0));
    EXPECT_TRUE(result.has_value());
    return *result;
  }

  ManualExecutor main;
  CaptureServices capture{ProductIdentity::current(), connect(), 1, std::make_shared<InMemorySettingsStorage>(), main};
  std::shared_ptr<LiveRecorder> recorder = std::make_shared<LiveRecorder>(RecordingServices::recorderServices(capture));
};

TEST_F(LiveRecorderTest, AFreshListingAnswersAndAWindowItLacksIsFoundAfterOneNewListing) {
  const xcb_window_t listed =
      client.create({.rect = {100, 100, 300, 200}, .title = "Listed", .processID = otherProcess});
  recorder->useListing();
  ASSERT_TRUE(capture.windows->listContent().has_value());
  const auto barListing = capture.windows->listedAt();

  const auto found = onMain([&] { return recorder->findWindow(listed); });
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->title, "Listed");
  EXPECT_EQ(capture.windows->listedAt(), barListing);

  const xcb_window_t opened = client.create({.rect = {500, 100, 300, 200}, .title = "Opened later"});
  const auto later = onMain([&] { return recorder->findWindow(opened); });
  ASSERT_TRUE(later.has_value());
  EXPECT_EQ(later->title, "Opened later");
  EXPECT_GT(*capture.windows->listedAt(), *barListing);

  EXPECT_EQ(onMain([&] { return recorder->findWindow(0x7fffff); }), std::nullopt);
}

TEST_F(LiveRecorderTest, ADisplayComesWithUsAndEveryWindowOfOursFromTheListing) {
  const xcb_window_t ours = client.create({.rect = {100, 100, 300, 200}, .processID = ownProcess});
  const xcb_window_t panel = ownPanel({500, 100, 100, 50}, 0x00FF00);
  client.create({.rect = {100, 400, 300, 200}, .processID = otherProcess});
  recorder->useListing();
  ASSERT_TRUE(capture.windows->listContent().has_value());
  const DisplayID primary = capture.windows->content()->displays.front().description.id;

  const auto listing = onMain([&] { return recorder->findDisplay(primary.rawValue); });
  ASSERT_TRUE(listing.has_value());
  EXPECT_EQ(listing->display.description.id, primary);
  EXPECT_EQ(
      listing->applications,
      (std::vector{LiveContentLookup::Application{static_cast<std::int32_t>(ownProcess), capture.identity.name}}));
  std::vector<std::uint32_t> windows;
  for (const ContentWindow& window : listing->windows) windows.push_back(window.id.rawValue);
  EXPECT_EQ(windows, (std::vector<std::uint32_t>{panel, ours}));
}

TEST_F(LiveRecorderTest, BeforeTheListingIsUsedEveryQuestionListsAfresh) {
  const xcb_window_t window = client.create({.rect = {100, 100, 300, 200}, .title = "Fresh"});
  const auto found = onMain([&] { return recorder->findWindow(window); });
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->title, "Fresh");
  EXPECT_EQ(capture.windows->listedAt(), std::nullopt);
}

TEST_F(LiveRecorderTest, ThePartsRecordTheWindowTheChooserTook) {
  TemporaryFolder folder;
  const xcb_window_t window = client.create({.rect = {100, 100, 320, 240}, .colour = 0x3366CC, .title = "Recorded"});
  auto sink = std::make_shared<CollectingVideoLibrarySink>();
  RecorderPartsMaker maker(capture, server.display(), *recorder);
  const RecorderParts parts = maker.make(folder / "Journals", RecordingFeed::make(sink));
  ASSERT_TRUE(parts.engine && parts.chooser && parts.settings && parts.microphone && parts.screenRecording);
  const WindowChoice choice = onMain([&] { return parts.chooser->chooseWindowWithID(window); });
  ASSERT_EQ(choice.kind, WindowChoice::Kind::chosen);

  VideoRecordingRequest request;
  request.source = *choice.source;
  request.format = {VideoCodec::h264, VideoFrameRate::fps30, VideoResolution::p720};
  request.sound = VideoSoundSource::none();
  request.libraryRoot = folder / "Library";
  request.createsLibraryFolder = true;
  auto updates = parts.engine->updates();
  endedWith(spawn(globalExecutor(), [&] { return parts.engine->start(request); }), "starting the recording");
  EXPECT_TRUE(endedWith(spawn(globalExecutor(), [&] { return recordedASecond(updates); }), "the wait for a second"))
      << "the recording ended before it had recorded a second";
  endedWith(spawn(globalExecutor(), [&] { return parts.engine->stop(); }), "stopping the recording");
  ASSERT_EQ(sink->videos().size(), 1u);
  EXPECT_EQ(sink->videos().front().source, request.source);
  EXPECT_TRUE(std::filesystem::exists(sink->videos().front().fileURL));
}

}  // namespace
}  // namespace quorvel::testing
