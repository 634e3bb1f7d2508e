/*
 * Runs capture sessions that start cleanly and then checks how they react and end. Each test
 * prepares the scripted back end and the sink, makes a session, waits for its start, and then
 * sends notifications or plays cycles as the device would. The results are read from three places:
 * the event stream, the record that stop() returns, and what the sink collected. Because events()
 * returns only once the stream has ended, a test must bring about the end of the capture before it
 * calls it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "CaptureSessionFixture.h"
#include "Support/Eventually.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using testing::awaitTask;
using testing::kindsOf;
using EventKind = CaptureEvent::Kind;

AudioObjectPropertyAddress address(std::uint32_t selector) { return AudioObject::propertyAddress(selector); }

// Adds a default output device to the shared fixture, for the cases whose messages name that
// device.
class CaptureSessionRunTest : public testing::CaptureSessionFixture {
 protected:
  // Writes into the back end that is current at the time of the call, so it has to be called again
  // whenever a test replaces the back end, and before the session starts.
  void describeOutputDevice() {
    constexpr AudioObjectID speakers = 12;
    auto& memory = backend->memory();
    memory.setValue(AudioObjects::systemObject, address(AudioProperty::defaultOutputDevice), speakers);
    memory.setText(speakers, address(AudioProperty::deviceUID), "speakers-uid");
    memory.setText(speakers, address(AudioProperty::name), "Desk speakers");
    memory.setValue(speakers, address(AudioProperty::nominalSampleRate), 48000.0);
    memory.setValue(speakers, address(AudioProperty::bufferFrameSize), std::uint32_t{512});
    memory.setValue(speakers, address(AudioProperty::deviceIsAlive), std::uint32_t{1});
  }
};

// One change of the capture's world after a clean start: what the session tells, and why it ends.
TEST_F(CaptureSessionRunTest, ListenerReactions) {
  // Differs from the format of a normal start, 48000 Hz stereo, in the rate alone; that is enough
  // to end a recording.
  const TapFormat changedFormat{44100, 2, true, true, 8};
  const std::string recordingContinues = "The default output device is now Desk speakers; recording continues.";
  // One row of the table. The expected events leave out progress and the permission notice, which
  // events() removes.
  struct Case {
    std::string name;
    AggregateComposition composition = AggregateComposition::tapOnly;
    // Changes the world and notifies; every case ends the capture by itself.
    std::function<void(ScriptedCaptureBackend&)> change;
    std::vector<EventKind> events;
    std::string stopReason;
    // Left empty, the texts are not compared at all, so a row that expects a warning without
    // listing its text checks only the event's kind.
    std::vector<std::string> texts = {};
  };
  // Delivers all the selectors in a single notification. Two calls make two notifications, and
  // some rows depend on that difference.
  const auto notifySystem = [](ScriptedCaptureBackend& scripted, std::vector<std::uint32_t> selectors) {
    std::vector<AudioObjectPropertyAddress> addresses;
    for (const auto selector : selectors) addresses.push_back(address(selector));
    scripted.memory().notify(AudioObjects::systemObject, addresses);
  };
  const std::vector<Case> cases = {
      {"restart with a new output device",
       AggregateComposition::tapOnly,
       [&](auto& scripted) {
         // Both changes arrive together, and the restart takes precedence: no deviceChanged event
         // is expected although the output device is named too.
         notifySystem(scripted, {AudioProperty::serviceRestarted, AudioProperty::defaultOutputDevice});
       },
       {EventKind::started, EventKind::stopped},
       "audio system restarted"},
      {"the tapped process quit",
       AggregateComposition::tapOnly,
       [&](auto& scripted) {
         // The list has to lose the tapped process 41 before the notification goes out, since the
         // notification says only that the list changed and not how.
         scripted.memory().setArray(AudioObjects::systemObject, address(AudioProperty::processObjectList),
                                    std::vector<AudioObjectID>{42});
         notifySystem(scripted, {AudioProperty::processObjectList});
       },
       {EventKind::started, EventKind::sourceEnded, EventKind::stopped},
       "source quit"},
      // The restart that follows on the same listener ends a capture that went on.
      {"another process came and the output device changed to one of the same format",
       AggregateComposition::tapOnly,
       [&](auto& scripted) {
         // The process list still contains process 41, so this notification must not end the
         // capture as a source that quit. The device change is told, and recording goes on because
         // the tap's format is the same.
         notifySystem(scripted, {AudioProperty::processObjectList, AudioProperty::defaultOutputDevice});
         notifySystem(scripted, {AudioProperty::serviceRestarted});
       },
       {EventKind::started, EventKind::deviceChanged, EventKind::stopped},
       "audio system restarted",
       {recordingContinues}},
      {"the output device changed the tap's format",
       AggregateComposition::tapOnly,
       [&](auto& scripted) {
         // Set ahead of the notification, so that the new format is already there when the session
         // compares it with the one it started with.
         scripted.setCurrentTapFormat(changedFormat);
         notifySystem(scripted, {AudioProperty::defaultOutputDevice});
       },
       {EventKind::started, EventKind::deviceChanged, EventKind::warning, EventKind::stopped},
       "tap format changed",
       {recordingContinues,
        "The tapped audio changed to 44100 Hz, 2 channels, float32, interleaved while the recording was set up for "
        "48000 Hz, 2 channels, float32, interleaved; the recording stops so the file stays correct."}},
      {"the clock device changed",
       AggregateComposition::clockedByDefaultOutput,
       [&](auto& scripted) { notifySystem(scripted, {AudioProperty::defaultOutputDevice}); },
       {EventKind::started, EventKind::deviceChanged, EventKind::stopped},
       "output device changed",
       {"The default output device is now Desk speakers; the clocked recording stops because its clock device "
        "changed."}},
      {"the device's alive state cannot be read",
       AggregateComposition::tapOnly,
       [](auto& scripted) {
         // No alive state was ever stored for the aggregate device, only for the speakers, so the
         // session's attempt to read it fails. A device whose state is unknown is treated as lost.
         scripted.memory().notify(ScriptedCaptureBackend::aggregateID, {address(AudioProperty::deviceIsAlive)});
       },
       {EventKind::started, EventKind::stopped},
       "capture device lost"},
      {"the device is still alive, then its IO stopped",
       AggregateComposition::tapOnly,
       [](auto& scripted) {
         // With a stored value of 1 the same notification must leave the capture running. The
         // abnormal stop that follows ends it and shows by its reason that the first notification
         // did not.
         scripted.memory().setValue(ScriptedCaptureBackend::aggregateID, address(AudioProperty::deviceIsAlive),
                                    std::uint32_t{1});
         scripted.memory().notify(ScriptedCaptureBackend::aggregateID, {address(AudioProperty::deviceIsAlive)});
         scripted.memory().notify(ScriptedCaptureBackend::aggregateID, {address(CaptureProperty::ioStoppedAbnormally)});
       },
       {EventKind::started, EventKind::stopped},
       "IO stopped abnormally"},
      {"the sample rate changed the tap's format",
       AggregateComposition::tapOnly,
       [&](auto& scripted) {
         scripted.setCurrentTapFormat(changedFormat);
         scripted.memory().notify(ScriptedCaptureBackend::aggregateID, {address(AudioProperty::nominalSampleRate)});
       },
       {EventKind::started, EventKind::warning, EventKind::stopped},
       "tap format changed"},
      {"the sample rate changed while the tap's format cannot be read, then the IO stopped",
       AggregateComposition::tapOnly,
       [&](auto& scripted) {
         // An unreadable format is no proof of a change, so the session neither warns nor stops on
         // it. The later IO stop supplies the ending that the row needs.
         scripted.setCurrentTapFormat(std::nullopt);
         scripted.memory().notify(ScriptedCaptureBackend::aggregateID, {address(AudioProperty::nominalSampleRate)});
         scripted.memory().notify(ScriptedCaptureBackend::aggregateID, {address(CaptureProperty::ioStoppedAbnormally)});
       },
       {EventKind::started, EventKind::stopped},
       "IO stopped abnormally"},
      {"the tap's format changed",
       AggregateComposition::tapOnly,
       [&](auto& scripted) {
         scripted.setCurrentTapFormat(changedFormat);
         // This notification comes from the tap itself and not from the aggregate device; both
         // routes must lead to the same warning and reason.
         scripted.memory().notify(ScriptedCaptureBackend::tapID, {address(CaptureProperty::tapFormat)});
       },
       {EventKind::started, EventKind::warning, EventKind::stopped},
       "tap format changed"},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    // A fresh back end keeps values, listeners and recorded calls of one row out of the next. It
    // also lacks what the fixture's constructor stored, which is why the process list is written
    // again below.
    backend = std::make_shared<ScriptedCaptureBackend>();
    describeOutputDevice();
    backend->memory().setArray(AudioObjects::systemObject, address(AudioProperty::processObjectList),
                               std::vector<AudioObjectID>{testing::tappedProcess, 42});
    configuration.composition = testCase.composition;
    makeSession();
    ASSERT_TRUE(awaitTask(session->start()));
    testCase.change(*backend);
    // Waits for the session to end by itself. stop() must not be called before this point, or its
    // own reason could replace the one under test.
    const auto seen = events();
    EXPECT_EQ(kindsOf(seen), testCase.events);
    std::vector<std::string> texts;
    for (const auto& event : seen) {
      if (event.kind == EventKind::deviceChanged || event.kind == EventKind::warning) texts.push_back(event.text);
    }
    if (!testCase.texts.empty()) {
      EXPECT_EQ(texts, testCase.texts);
    }
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().statistics.stopReason, testCase.stopReason);
    // A stop after the capture ended by itself still succeeds and returns the finished record with
    // the original reason.
    const auto record = awaitTask(session->stop());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->stopReason, testCase.stopReason);
    // The tap is made first and destroyed last, so finding its destruction at the end shows that
    // the teardown ran through.
    EXPECT_EQ(backend->calls().back(), ScriptedCaptureBackend::Step::destroyTap);
  }
}

TEST_F(CaptureSessionRunTest, AWriterFailureWhileRunningWarnsAndEndsTheCapture) {
  sink->refuseWrite(0, "the disk is full");
  makeSession();
  ASSERT_TRUE(awaitTask(session->start()));
  testing::NumberedCycles cycles;
  // One cycle is enough to give the writer something to write; the fixture's short drain interval
  // makes it try while the capture is still running.
  ASSERT_TRUE(cycles.play(*backend));
  const auto seen = events();
  ASSERT_EQ(kindsOf(seen), (std::vector{EventKind::started, EventKind::warning, EventKind::stopped}));
  EXPECT_EQ(seen[1].text, "The recording could not be written. the disk is full");
  EXPECT_EQ(seen[2].statistics.stopReason, "writing failed");
  EXPECT_EQ(seen[2].statistics.framesWritten, 0);
  // A sink that refused a write is still finished, and exactly once.
  EXPECT_EQ(sink->record().finishCalls, 1);
}

// The writer's last drain fails only after the listener asked for the stop: no warning, but the record
// says why nothing more was written.
TEST_F(CaptureSessionRunTest, AWriterFailureDuringAListenersStopDecidesTheReason) {
  // Keeps the regular drains out of the test: the cycle stays in the ring until the teardown
  // drains it, so the refusal cannot come before the listener's stop.
  configuration.drainInterval = 1000;
  sink->refuseWrite(0, "the disk is full");
  makeSession();
  ASSERT_TRUE(awaitTask(session->start()));
  testing::NumberedCycles cycles;
  ASSERT_TRUE(cycles.play(*backend));
  // The tapped process disappears from the list, which alone would end the capture with the reason
  // "source quit".
  backend->memory().setArray(AudioObjects::systemObject, address(AudioProperty::processObjectList),
                             std::vector<AudioObjectID>{42});
  backend->memory().notify(AudioObjects::systemObject, {address(AudioProperty::processObjectList)});
  const auto seen = events();
  ASSERT_EQ(kindsOf(seen), (std::vector{EventKind::started, EventKind::sourceEnded, EventKind::stopped}));
  // The failed last drain overrides "source quit", while the sourceEnded event has already been
  // told and stays.
  EXPECT_EQ(seen[2].statistics.stopReason, "writing failed");
}

// The IO thread plays a numbered ramp at an uneven pace while the stop arrives: everything the ring took
// reaches the sink once and in order, and nothing reaches it after stop() returned.
TEST_F(CaptureSessionRunTest, TheTeardownLosesNoAcceptedFrame) {
  // Even runs ask for zero seconds and get the smallest ring, odd runs for 30 seconds. The stop is
  // requested after at least 8, 14, 20 and 26 cycles in turn.
  for (int run = 0; run < 4; ++run) {
    SCOPED_TRACE(run);
    // A ring of 4096 frames overflows at this pace; one of 30 seconds does not.
    configuration.ringSeconds = run % 2 == 0 ? 0 : 30;
    backend = std::make_shared<ScriptedCaptureBackend>();
    // The session takes its sink from the configuration, so a new sink has to be assigned there as
    // well; otherwise the counts of the previous run would carry over.
    sink = std::make_shared<CollectingSampleSink>();
    configuration.sink = sink;
    makeSession();
    ASSERT_TRUE(awaitTask(session->start()));
    // Relaxed order is enough, because the counter only paces this thread and no other data is
    // read on the strength of it.
    std::atomic<int> played = 0;
    // Holds its own reference to the back end but only borrows the counter, so the thread must be
    // joined before the loop body ends.
    std::thread io([scripted = backend, run, &played] {
      std::mt19937 random(static_cast<std::uint32_t>(run));
      testing::NumberedCycles cycles;
      // Ends by itself: play() returns false as soon as the stop has halted the device.
      while (cycles.play(*scripted)) {
        played.fetch_add(1, std::memory_order_relaxed);
        // About one cycle in four is followed by a pause of under 3 ms, so cycles come in bursts,
        // faster than the 10 ms that 480 frames last at 48000 Hz. The seed is the run number,
        // which repeats the same pauses each time.
        if (random() % 4 == 0) std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
      }
    });
    // The stop lands at a different point of the stream in each run, counted in cycles rather than time,
    // so that a thread that starts late on a busy machine has played when it comes.
    while (played.load(std::memory_order_relaxed) < 8 + 6 * run) std::this_thread::yield();
    const auto record = awaitTask(session->stop());
    // Copied before the join, while the IO thread may still be trying to play. The comparison
    // after the join then shows whether anything reached the sink after stop() returned.
    const auto atStop = sink->record();
    // Comes ahead of the first ASSERT, since a failed one returns from the test, and destroying a
    // thread that is still joinable terminates the program.
    io.join();
    ASSERT_TRUE(record);
    EXPECT_EQ(sink->record().samples.size(), atStop.samples.size());
    EXPECT_EQ(atStop.finishCalls, 1);
    EXPECT_EQ(atStop.callsAfterFinish, 0);
    EXPECT_GT(record->framesWritten, 0);
    // Every frame the device delivered is accounted for, either as written or as dropped on a full
    // ring.
    EXPECT_EQ(record->framesCaptured, record->framesWritten + static_cast<std::int64_t>(record->droppedFrames));
    ASSERT_EQ(static_cast<std::int64_t>(atStop.samples.size()), record->framesWritten * 2);
    // Compares the left channel of neighbouring frames, two samples apart. Dropped frames may
    // leave gaps in the ramp, but a repeated or reordered frame breaks the strict rise.
    for (std::size_t index = 2; index < atStop.samples.size(); index += 2) {
      ASSERT_LT(atStop.samples[index - 2], atStop.samples[index]) << index;
    }
    if (record->droppedFrames == 0) {
      // The numbering begins at 0, so without drops 3840 captured frames must end with the sample
      // 3839. This catches a tail lost in the teardown, which the rising order alone would not
      // show.
      EXPECT_EQ(atStop.samples.back(), static_cast<float>(record->framesCaptured - 1));
    }
  }
}

// Silence from a source that plays is announced once, and taken back once when sound comes.
TEST_F(CaptureSessionRunTest, SilenceWhileTheSourcePlaysIsAnnouncedAndWithdrawn) {
  // Every round finds cycles, as with a real device: a round that finds none restarts the silence.
  configuration.drainInterval = 0.05;
  // Twice the drain interval, so the silence has to last over more than one round before it is
  // announced.
  configuration.silenceWarningAfter = 0.1;
  // The warning concerns a source that plays but is not heard, so the tapped process has to be
  // reported as running its output.
  backend->memory().setValue(testing::tappedProcess, address(AudioProperty::processIsRunningOutput), std::uint32_t{1});
  makeSession();
  ASSERT_TRUE(awaitTask(session->start()));
  testing::NumberedCycles cycles;
  // Plays at the device's pace until the statistics show the state asked for. A busy machine may leave
  // a round without cycles, which starts the silence over: the wait is for the state, however many
  // cycles that takes.
  const auto playUntil = [&](bool silent, bool warningStands) {
    // A device that stopped ends the wait at once instead of using up its full time, and the
    // function then returns false, because the state was not reached by playing.
    bool played = true;
    const bool seen = testing::eventuallyEvery(5ms, [&] {
      played = cycles.play(*backend, silent);
      return !played || awaitTask(session->statistics()).silentWhileSourceRunning == warningStands;
    });
    return played && seen;
  };
  ASSERT_TRUE(playUntil(true, true)) << "the silence was never announced";
  ASSERT_TRUE(playUntil(false, false)) << "the announcement was never taken back";
  // One silent cycle lasts 480 / 48000 = 0.01 s, well under the 0.1 s limit, so it must not bring
  // a second announcement before the stop.
  ASSERT_TRUE(cycles.play(*backend, true));
  const auto record = awaitTask(session->stop());
  ASSERT_TRUE(record);
  EXPECT_FALSE(record->silentWhileSourceRunning);
  const auto seen = events();
  ASSERT_EQ(kindsOf(seen),
            (std::vector{EventKind::started, EventKind::warning, EventKind::warning, EventKind::stopped}));
  EXPECT_EQ(seen[1].text, CaptureSession::silenceWarning);
  EXPECT_EQ(seen[2].text, CaptureSession::silenceWithdrawn);
}

}  // namespace
}  // namespace quorvel
