/*
 * Lets a test drive a SeriesModel step by step, with no real capture and no waiting for real time.
 * SetUp hands the doubles kept as members to the model; a test then acts through launch, send or a
 * double, and settle carries out the work this sets off, so that the state can be read at rest.
 * Finished series arrive in the sink, and lastManifest reads back from disk what was written for
 * the latest one.
 */
#pragma once
// A series model on a manual main executor with in-memory services, writing into a temporary
// screenshots folder through file calls that a test can make fail.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CaptureBar/Doubles/CountingWakefulness.h"
#include "CaptureBar/Doubles/FakeSeriesCapturer.h"
#include "CaptureBar/Doubles/FakeSeriesFrame.h"
#include "CaptureBar/Doubles/FixedFreeSpace.h"
#include "CaptureBar/Doubles/InMemorySeriesSettings.h"
#include "CaptureBar/Doubles/ManualCountdownClock.h"
#include "CaptureBar/Doubles/ManualSeriesInterruptions.h"
#include "CaptureBar/Shots/FixedShotsFolder.h"
#include "CaptureBar/Series/SeriesManifestReader.h"
#include "CaptureBar/Series/SeriesModel.h"
#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Doubles/FaultInjectingFileSystemCalls.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "RecordingSeriesTagger.h"

namespace quorvel::testing {

// Keeps every series it receives; while `holds` is set, returns only when the test lets it go.
class HoldingSeriesSink final : public SeriesSink {
 public:
  // The series is stored before the wait, so saved() already shows it while the model is still
  // held here.
  Task<void> seriesSaved(SavedSeries series) override {
    saved_.push_back(std::move(series));
    if (!holds) co_return;
    co_await withContinuation([this](Continuation<> proceed) { held_.emplace(proceed); });
  }

  // Empties held_ before resuming, so that code run by the resumption finds no stale continuation.
  // Call it only while isHolding() is true, since it dereferences the optional.
  void release() { std::exchange(held_, std::nullopt)->resume(); }
  bool isHolding() const { return held_.has_value(); }
  const std::vector<SavedSeries>& saved() const { return saved_; }

  bool holds = false;

 private:
  std::vector<SavedSeries> saved_;
  std::optional<Continuation<>> held_;
};

class SeriesModelFixture : public ::testing::Test {
 protected:
  static constexpr std::int64_t minimumFreeBytes = 1000;
  static inline const ProductIdentity identity{"My App", "org.example.my"};
  // 07:08:09 UTC on 5 March 2024, the moment that reappears in the folder name "Screenshot Series
  // 2024-03-05 07.08.09".
  static inline const std::chrono::system_clock::time_point startedAt{std::chrono::seconds(1'709'622'489)};
  static inline const SeriesRequest request{WindowTarget{WindowID{7}}, SeriesInterval::threeSeconds};

  // A test that replaces a double, such as settings, calls this again, because the model made
  // earlier was built with the former one.
  void SetUp() override {
    SeriesModel::Services services{capturer,
                                   std::make_shared<FixedShotsFolder>(temporary.path()),
                                   identity,
                                   freeSpace,
                                   minimumFreeBytes,
                                   interruptions,
                                   wakefulness,
                                   settings,
                                   sink,
                                   tagger,
                                   clock,
                                   [] { return startedAt; },
                                   &calls};
    model = SeriesModel::make(main, std::move(services));
  }

  // A series still running ends here: its listening tasks wait on the doubles, and once the executor is
  // gone nothing could resume them.
  void TearDown() override {
    model->stop();
    settle();
  }

  // Runs the main executor and the model's queue until neither has work left.
  void settle() {
    // Work on the queue can post back to the main executor, so one pass may not be enough. The
    // empty sync waits for what the queue was given before it; if a frame is blocked there, this
    // blocks too, and such a test has to run main alone.
    do {
      main.runUntilIdle();
      model->queue().sync([] {});
    } while (main.pendingCount() > 0);
  }

  // Returns once nothing can go on by itself, which may be before the launch is through, as when
  // the capturer holds its start.
  void launch(SeriesRequest asked = request) {
    spawn(main, [this, asked] { return model->launch(asked); });
    settle();
  }

  // The three default bytes are what the byte totals and free-space limits in the tests count on.
  // Without a mean the frame has no signature to compare.
  static FakeSeriesFrame frame(std::optional<double> mean, std::vector<std::uint8_t> data = {'a', 'b', 'c'}) {
    return FakeSeriesFrame(mean, startedAt, std::move(data), 16, 16, false, nullptr, nullptr);
  }

  // Settles after each frame, because one that arrives while another is being written is dropped
  // and counted as behind.
  void send(FakeSeriesFrame sent) {
    capturer->send(std::move(sent));
    settle();
  }

  SeriesProgress progress() const {
    const auto progress = model->state().progress();
    EXPECT_TRUE(progress) << "no series runs";
    // EXPECT_TRUE does not leave the method, so a default value lets the test run on to its other
    // checks.
    return progress.value_or(SeriesProgress{});
  }

  static SeriesState ended(SeriesEnding ending) { return {SeriesState::Ended{ending}}; }

  // The manifest of the last series the sink received.
  SeriesManifestContents lastManifest() const {
    EXPECT_FALSE(sink->saved().empty());
    // Calling back() on an empty vector is undefined, so the failed expectation above still needs
    // this way out.
    if (sink->saved().empty()) return {};
    return SeriesManifestReader::read(sink->saved().back().folderURL, identity).value_or(SeriesManifestContents{});
  }

  // Stays ahead of the doubles and the model: capturer is built from it, and since members are
  // destroyed in reverse order it outlives them. The same order keeps calls alive for the model,
  // which gets its address.
  ManualExecutor main;
  TemporaryFolder temporary;
  FaultInjectingFileSystemCalls calls;
  std::shared_ptr<FakeSeriesCapturer> capturer = std::make_shared<FakeSeriesCapturer>(main);
  std::shared_ptr<FixedFreeSpace> freeSpace = std::make_shared<FixedFreeSpace>(std::nullopt);
  std::shared_ptr<ManualSeriesInterruptions> interruptions = std::make_shared<ManualSeriesInterruptions>();
  std::shared_ptr<CountingWakefulness> wakefulness = std::make_shared<CountingWakefulness>();
  // true means the reminder was read already, so a launch goes straight on to starting.
  std::shared_ptr<InMemorySeriesSettings> settings = std::make_shared<InMemorySeriesSettings>(true);
  std::shared_ptr<HoldingSeriesSink> sink = std::make_shared<HoldingSeriesSink>();
  std::shared_ptr<RecordingSeriesTagger> tagger = std::make_shared<RecordingSeriesTagger>(true);
  std::shared_ptr<ManualCountdownClock> clock = std::make_shared<ManualCountdownClock>();
  std::shared_ptr<SeriesModel> model;
};

}  // namespace quorvel::testing
