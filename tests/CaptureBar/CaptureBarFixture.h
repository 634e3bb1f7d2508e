#pragma once
// A capture bar model on a manual main executor over in-memory services: two displays (TwoDisplays.h),
// three windows on the primary display, a shot pipeline that writes into a temporary folder, and a
// manual countdown clock. Services that a test wants to answer by hand (window listing, pixel freeze,
// permission) are held until it gives their answers.
#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <memory>
#include <ostream>
#include <variant>
#include <vector>

#include "CaptureBar/Bar/CaptureBarModel.h"
#include "CaptureBar/Doubles/CollectingRecordingLauncher.h"
#include "CaptureBar/Doubles/CollectingSeriesLauncher.h"
#include "CaptureBar/Doubles/CollectingShotSink.h"
#include "CaptureBar/Doubles/FakeScreenPixelReader.h"
#include "CaptureBar/Doubles/FakeScreenRecordingPermission.h"
#include "CaptureBar/Doubles/FakeScreenshotCapturer.h"
#include "CaptureBar/Doubles/FakeShotPasteboard.h"
#include "CaptureBar/Doubles/FakeWindowLister.h"
#include "CaptureBar/Doubles/FixedDisplayLister.h"
#include "CaptureBar/Doubles/InMemoryCaptureSettings.h"
#include "CaptureBar/Doubles/ManualCountdownClock.h"
#include "CaptureBar/Shots/FixedShotsFolder.h"
#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "TwoDisplays.h"

namespace quorvel {

inline void PrintTo(const CaptureBarStage& stage, std::ostream* os) {
  static constexpr const char* names[] = {"selecting", "countingDown", "done",      "explainingScreenRecording",
                                          "failed",    "hidden",       "presented", "capturing",
                                          "cancelled"};
  *os << names[stage.value.index()];
  if (const auto entry = stage.selectedEntry()) *os << "(" << entry->storedName() << ")";
  if (const auto* counting = std::get_if<CaptureBarStage::CountingDown>(&stage.value)) {
    *os << "(" << counting->secondsLeft << ")";
  }
  if (const auto* explaining = std::get_if<CaptureBarStage::ExplainingScreenRecording>(&stage.value)) {
    *os << "(asked: " << explaining->asked << ")";
  }
  if (const auto* failed = std::get_if<CaptureBarStage::Failed>(&stage.value))
    *os << "(" << failed->error.reason() << ")";
}

namespace testing {

// Answers that wait until the test gives them, oldest first.
template <class T>
class HeldAnswers {
 public:
  Task<T> wait() {
    co_return co_await withContinuation<T>([this](Continuation<T> answer) { waiting_.push_back(answer); });
  }
  void give(T value) {
    ASSERT_FALSE(waiting_.empty()) << "nobody waits for an answer";
    const Continuation<T> answer = waiting_.front();
    waiting_.pop_front();
    answer.resume(std::move(value));
  }
  std::size_t waiting() const { return waiting_.size(); }

 private:
  std::deque<Continuation<T>> waiting_;
};

class HeldWindowLister final : public WindowListing {
 public:
  using Answer = Expected<std::vector<ListedWindow>, WindowListingError>;
  Task<Answer> listWindows() override { return answers.wait(); }
  HeldAnswers<Answer> answers;
};

// Freezes the fake reader's stills once the test lets a freeze end.
class HeldPixelReader final : public ScreenPixelReading {
 public:
  Task<void> freeze(std::vector<DisplayDescription> displays) override {
    co_await answers.wait();
    stills.freezeNow(displays);
  }
  std::optional<MagnifiedPixels> pixels(const Magnifier& magnifier) override { return stills.pixels(magnifier); }
  void discard() override { stills.discard(); }

  FakeScreenPixelReader stills{true};
  HeldAnswers<std::monostate> answers;
};

class HeldPermission final : public ScreenRecordingPermitting {
 public:
  Task<bool> isScreenRecordingAllowed() override { return answers.wait(); }
  Task<bool> requestScreenRecording() override {
    ++requests;
    return answers.wait();
  }
  HeldAnswers<bool> answers;
  int requests = 0;
};

// The entries, displays and shortcut keys that the bar's tests share.
inline const CaptureEntry shotArea = CaptureEntry::shot(ShotMode::area);
inline const CaptureEntry shotWindow = CaptureEntry::shot(ShotMode::window);
inline const CaptureEntry fullScreen = CaptureEntry::shot(ShotMode::fullScreen);
inline const DisplayID primary{1};
inline const DisplayID second{2};
inline const HotKeyName bar = HotKeyName::captureBar();
inline const KeyCombination controlOptionX{7, KeyCombination::Modifiers::control | KeyCombination::Modifiers::option};
inline const KeyCombination commandX{7, KeyCombination::Modifiers::command};

inline const ListedWindow& notesWindow() { return FakeWindowLister::sampleWindows()[1]; }
inline const ListedWindow& browserWindow() { return FakeWindowLister::sampleWindows()[2]; }

class CaptureBarTest : public ::testing::Test {
 protected:
  using Stage = CaptureBarStage;

  std::shared_ptr<CaptureBarModel> makeModel() {
    auto made =
        CaptureBarModel::make(main, pipeline, lister, displays, settings, permission, clock, recordings, pixels);
    made->stageObserver = [this] { ++stageObserverCalls; };
    return made;
  }

  // Ends the tasks still running, so that none outlives the test.
  void TearDown() override {
    model->cancel();
    model->stopListeningForShortcut();
    settle();
  }

  // Runs the main executor and the shot queue until neither has work left.
  void settle() {
    do {
      main.runUntilIdle();
      pipeline.queue().sync([] {});
    } while (main.pendingCount() > 0);
  }

  // Presents the bar with the entry and lets the window listing and the pixel freeze end.
  void presentAndList(CaptureEntry entry) {
    model->present(entry);
    settle();
  }

  // One second at a time, so that the sleeps begun on the way end too.
  void advance(int seconds) {
    for (int second = 0; second < seconds; ++second) {
      clock->advance(1);
      settle();
    }
  }

  // Draws a finished area on the primary display.
  void drawArea(ScreenRect rect) {
    model->pointerDown({rect.x, rect.y}, DisplayID{1});
    model->pointerDragged({rect.maxX(), rect.maxY()});
    model->pointerUp();
  }

  CaptureOptions withSelfTimer(SelfTimer timer) {
    CaptureOptions options = model->options();
    options.selfTimer = timer;
    return options;
  }

  // Draws an area and confirms it on the five-second self-timer: the bar counts down.
  void countDownArea(ScreenRect rect) {
    drawArea(rect);
    model->setOptions(withSelfTimer(SelfTimer::fiveSeconds));
    model->confirm();
    settle();
  }

  ManualExecutor main;
  TemporaryFolder folder;
  std::shared_ptr<FakeScreenshotCapturer> capturer =
      std::make_shared<FakeScreenshotCapturer>(FakeScreenshotCapturer::sampleShot(), std::nullopt);
  std::shared_ptr<FakeShotPasteboard> pasteboard = std::make_shared<FakeShotPasteboard>(true);
  std::shared_ptr<CollectingShotSink> sink = std::make_shared<CollectingShotSink>();
  ProductIdentity identity{"My App", "org.example.my"};
  ShotPipeline pipeline{capturer, pasteboard,
                        ShotFileWriter(std::make_shared<FixedShotsFolder>(folder.path()), identity, "UTC",
                                       {ShotFileWriter::allPlacements.begin(), ShotFileWriter::allPlacements.end()},
                                       ShotFileWriter::writingWithoutOverwriting()),
                        sink, identity};
  std::shared_ptr<WindowListing> lister =
      std::make_shared<FakeWindowLister>(FakeWindowLister::sampleWindows(), std::nullopt);
  std::shared_ptr<FixedDisplayLister> displays = std::make_shared<FixedDisplayLister>(twoDisplays());
  std::shared_ptr<InMemoryCaptureSettings> settings = std::make_shared<InMemoryCaptureSettings>(CaptureOptions{});
  std::shared_ptr<ScreenRecordingPermitting> permission = std::make_shared<FakeScreenRecordingPermission>(true, true);
  std::shared_ptr<ManualCountdownClock> clock = std::make_shared<ManualCountdownClock>();
  std::shared_ptr<CollectingRecordingLauncher> recordings = std::make_shared<CollectingRecordingLauncher>();
  std::shared_ptr<ScreenPixelReading> pixels = std::make_shared<FakeScreenPixelReader>(true);
  int stageObserverCalls = 0;
  std::shared_ptr<CaptureBarModel> model = makeModel();
};

}  // namespace testing
}  // namespace quorvel
