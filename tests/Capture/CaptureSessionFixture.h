#pragma once
// A capture session over the scripted back end with a collecting sink, plus the helpers its tests
// share: awaiting the session's operations from a test thread, reading its whole event stream, and
// playing numbered stereo cycles as the device's IO thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "AudioHardware/AudioObject.h"
#include "Capture/CaptureSession.h"
#include "Capture/Doubles/CollectingSampleSink.h"
#include "Capture/Doubles/ScriptedCaptureBackend.h"
#include "QuorvelCore/Concurrency/RunTask.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Support/TaskEnd.h"

namespace quorvel::testing {

inline constexpr AudioObjectID tappedProcess = 41;

// The task's value, once it ended.
template <class T>
T awaitTask(Task<T> task, std::string_view what = "the session's call") {
  return endedWith(spawn(globalExecutor(), std::move(task)), what);
}

inline Task<std::vector<CaptureEvent>> readAllEvents(std::shared_ptr<CaptureSession> session) {
  std::vector<CaptureEvent> seen;
  for (;;) {
    std::optional<CaptureEvent> event = co_await session->events().next();
    if (!event) break;
    seen.push_back(std::move(*event));
  }
  co_return seen;
}

inline std::vector<CaptureEvent::Kind> kindsOf(const std::vector<CaptureEvent>& events) {
  std::vector<CaptureEvent::Kind> kinds;
  for (const auto& event : events) kinds.push_back(event.kind);
  return kinds;
}

// Plays 480-frame stereo cycles whose frames carry their running number in both channels, or silence.
class NumberedCycles {
 public:
  // False once the device no longer runs.
  bool play(ScriptedCaptureBackend& backend, bool silent = false) {
    for (std::size_t frame = 0; frame < frames; ++frame) {
      samples_[frame * 2] = samples_[frame * 2 + 1] = silent ? 0.0F : static_cast<float>(next_ + frame);
    }
    const InputBuffer buffer{2, static_cast<std::uint32_t>(frames * 8), samples_.data()};
    const InputTimeStamp stamp{InputTimeStamp::hostTimeValid | InputTimeStamp::sampleTimeValid,
                               1'000'000 + next_ * 20'833, static_cast<double>(next_)};
    if (!backend.cycle(InputBufferList{1, &buffer}, stamp)) return false;
    next_ += frames;
    return true;
  }

  static constexpr std::size_t frames = 480;
  std::uint64_t played() const { return next_; }

 private:
  std::vector<float> samples_ = std::vector<float>(frames * 2);
  std::uint64_t next_ = 0;
};

class CaptureSessionFixture : public ::testing::Test {
 protected:
  CaptureSessionFixture() {
    configuration.source = CaptureSource::processes({tappedProcess});
    configuration.outputURL = folder / "capture.wav";
    configuration.drainInterval = 0.005;
    configuration.sink = sink;
    backend->memory().setArray(AudioObjects::systemObject,
                               AudioObject::propertyAddress(AudioProperty::processObjectList),
                               std::vector<AudioObjectID>{tappedProcess, 42});
  }

  std::shared_ptr<CaptureSession> makeSession() {
    session = CaptureSession::make(configuration, backend);
    eventsRead = spawn(globalExecutor(), readAllEvents(session));
    return session;
  }

  // The whole event stream, once it ended. Two events tell only how long things took, which a loaded
  // machine or a sanitizer stretches: a start slower than the notice's delay first tells, once, that it
  // waits for permission (only the tests about that wait keep the notice), and a capture that runs ten
  // seconds tells its progress. Progress records are checked where they may come and left out.
  std::vector<CaptureEvent> events(bool keepWaitingNotice = false) {
    using Kind = CaptureEvent::Kind;
    std::vector<CaptureEvent> seen = endedWith(*eventsRead, "the event stream");
    if (!keepWaitingNotice && !seen.empty() && seen.front().kind == Kind::waitingForPermission) {
      seen.erase(seen.begin());
    }
    const auto kindAt = [&](Kind kind) { return std::ranges::find(seen, kind, &CaptureEvent::kind); };
    const auto started = kindAt(Kind::started);
    const auto stopped = kindAt(Kind::stopped);
    std::int64_t written = 0;
    for (auto event = seen.begin(); event != seen.end(); ++event) {
      if (event->kind != Kind::progress) continue;
      EXPECT_TRUE(started < event && event < stopped) << "progress outside the run";
      EXPECT_EQ(event->statistics.stopReason, CaptureSession::StopReason::running);
      EXPECT_GE(event->statistics.framesWritten, written);
      written = event->statistics.framesWritten;
      if (stopped != seen.end()) {
        EXPECT_LE(written, stopped->statistics.framesWritten);
      }
    }
    std::erase_if(seen, [](const CaptureEvent& event) { return event.kind == Kind::progress; });
    return seen;
  }

  TemporaryFolder folder;
  std::shared_ptr<ScriptedCaptureBackend> backend = std::make_shared<ScriptedCaptureBackend>();
  std::shared_ptr<CollectingSampleSink> sink = std::make_shared<CollectingSampleSink>();
  CaptureConfiguration configuration;
  std::shared_ptr<CaptureSession> session;
  std::optional<TaskHandle<std::vector<CaptureEvent>>> eventsRead;
};

}  // namespace quorvel::testing
