/*
 * Checks how a session starts, fails to start, is given up and is stopped, down to the order in
 * which the back end's steps are called. Most tests script or block one step, run start() and
 * stop() through awaitTask or as spawned tasks, and compare the returned error, the events and the
 * recorded calls. Steps may still run after start() has returned, so those tests wait for
 * destroyTap before they look at the calls. The table tests at the end check, without a session,
 * the ring sizes, the place of the tap's buffers and the format texts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>
#include <semaphore>
#include <string>
#include <vector>

#include "AllocationTrap.h"
#include "Capture/IOContext.h"
#include "Capture/TapStreamLayout.h"
#include "CaptureSessionFixture.h"
#include "QuorvelCore/Product/Logging.h"
#include "Support/TaskEnd.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using testing::awaitTask;
using testing::endedWith;
using testing::kindsOf;
using testing::patience;
using Step = ScriptedCaptureBackend::Step;
using Kind = CaptureError::Kind;

// The device start did succeed in the end, so it is matched by a stop before the rest is released,
// newest first. No overload listener appears: the start was given up before one was added.
const std::vector<Step> releasedAfterAStartThatWasGivenUp = {
    Step::makeTap,    Step::makeAggregate, Step::createIOProc,     Step::startDevice,
    Step::stopDevice, Step::destroyIOProc, Step::destroyAggregate, Step::destroyTap};

// Looks for the whole message among those of the "capture" category; a message that only contains
// the text does not count.
bool logged(const QuorvelCore::LogCapture& log, const std::string& message) {
  const auto messages = log.messages("capture");
  return std::ranges::find(messages, message) != messages.end();
}

class CaptureSessionStartTest : public testing::CaptureSessionFixture {};

TEST_F(CaptureSessionStartTest, AStopWhileStartingCancelsTheStartAndTheStartThreadReleasesEverythingLater) {
  for (const bool withSink : {true, false}) {
    SCOPED_TRACE(withSink ? "sink" : "file");
    backend = std::make_shared<ScriptedCaptureBackend>();
    sink = std::make_shared<CollectingSampleSink>();
    // Without a sink the session records to the output path, so both ways of writing have to be
    // cleaned up after a cancelled start.
    configuration.sink = withSink ? sink : nullptr;
    makeSession();
    // Blocked before the start is spawned, or the start could pass this step before the test stops
    // it.
    backend->block(Step::startDevice);
    auto starting = spawn(globalExecutor(), session->start());
    // Makes sure that the stop arrives while the device call is in progress and not before the
    // start got that far.
    ASSERT_TRUE(backend->waitUntilCalled(Step::startDevice, patience)) << "the device was never started";

    // Returns although the device call is still blocked. There was no running capture to stop, so
    // this caller gets notRunning while the start reports the cancellation.
    const auto stopped = awaitTask(session->stop());
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error().kind, Kind::notRunning);
    const auto started = endedWith(starting, "the start");
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().kind, Kind::cancelled);
    // A start that never completed tells nothing, yet its event stream must still end, or this
    // call would not return.
    EXPECT_TRUE(events().empty());
    EXPECT_FALSE(awaitTask(session->stop()));

    backend->release(Step::startDevice);
    // The release happens on the start thread after both callers have their answers, so the test
    // has to wait for its last step. The sink or file is then checked without a further wait and
    // must have been dealt with by this time.
    ASSERT_TRUE(backend->waitUntilCalled(Step::destroyTap, patience)) << "the start thread never released the tap";
    EXPECT_EQ(backend->calls(), releasedAfterAStartThatWasGivenUp);
    if (withSink) {
      EXPECT_EQ(sink->record().finishCalls, 1);
    } else {
      EXPECT_FALSE(std::filesystem::exists(configuration.outputURL));
    }
  }
}

TEST_F(CaptureSessionStartTest, AStartThatOutlastsTheTimeOutIsGivenUpAndReleasedWhenItReturns) {
  // Has to exist before the session starts, so that the messages of the whole start are captured.
  const QuorvelCore::LogCapture log;
  configuration.permissionTimeout = 1;
  configuration.sink = nullptr;
  makeSession();
  backend->block(Step::startDevice);

  // The device step stays blocked here, so only the one-second limit can end this call.
  const auto started = awaitTask(session->start());
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error(), CaptureError::permissionTimedOut(1));
  // Passes true to keep the permission notice, which events() otherwise removes; here it is the
  // only event expected.
  EXPECT_EQ(kindsOf(events(true)), std::vector{CaptureEvent::Kind::waitingForPermission});
  EXPECT_TRUE(logged(log, "no IOProc after 1 s; giving up on the permission dialog"));

  backend->release(Step::startDevice);
  ASSERT_TRUE(backend->waitUntilCalled(Step::destroyTap, patience)) << "the start thread never released the tap";
  EXPECT_EQ(backend->calls(), releasedAfterAStartThatWasGivenUp);
  EXPECT_FALSE(std::filesystem::exists(configuration.outputURL));
  const auto messages = log.messages("capture");
  // The seconds in the middle of the message depend on the machine, so only the text before and
  // after them is compared.
  EXPECT_TRUE(std::ranges::any_of(messages, [](const std::string& message) {
    return message.starts_with("the session gave up waiting after ") &&
           message.ends_with(" s; releasing the capture without delivering audio");
  }));
  // A session is good for one start: even after a start that timed out, a second one is refused.
  EXPECT_EQ(awaitTask(session->start()).error().kind, Kind::alreadyRunning);
}

TEST_F(CaptureSessionStartTest, ARunFromStartToStopTellsStartedAndStoppedOnceAndReleasesInOrder) {
  configuration.mono = true;
  makeSession();
  EXPECT_FALSE(awaitTask(session->isRunning()));
  EXPECT_EQ(awaitTask(session->statistics()), CaptureStatistics::zero(configuration.outputURL.string()));

  const auto format = awaitTask(session->start());
  ASSERT_TRUE(format);
  // The session reports the tap's own stereo format although the recording is mono; the channels
  // are reduced only on the way to the sink.
  EXPECT_EQ(*format, (TapFormat{48000, 2, true, true, 8}));
  EXPECT_TRUE(awaitTask(session->isRunning()));
  testing::NumberedCycles cycles;
  {
    // The device's IO thread allocates nothing on the way into the rings.
    const AllocationTrap::Armed trap;
    // The cycles are played from the test's own thread because the trap counts only the thread
    // that armed it. Where the trap is unavailable the count stays 0, and the check passes without
    // showing anything.
    for (int cycle = 0; cycle < 10; ++cycle) ASSERT_TRUE(cycles.play(*backend));
    backend->overload();
    EXPECT_EQ(trap.allocations(), 0);
  }

  const auto first = awaitTask(session->stop());
  ASSERT_TRUE(first);
  EXPECT_EQ(first->stopReason, "stopped");
  // Ten cycles of 480 frames, and all of them written: nothing was dropped.
  EXPECT_EQ(first->framesCaptured, 4800);
  EXPECT_EQ(first->framesWritten, 4800);
  EXPECT_EQ(first->callbackCount, 10);
  EXPECT_EQ(first->overloadCount, 1U);
  EXPECT_EQ(first->aggregateBufferFrameSize, 480U);
  EXPECT_EQ(first->timelineMarkCount, 2);
  EXPECT_EQ(first->outputPath, configuration.outputURL.string());
  // Stopping again returns the same record instead of an error, and the statistics keep that final
  // state.
  EXPECT_EQ(awaitTask(session->stop()), first);
  EXPECT_EQ(awaitTask(session->statistics()), *first);
  EXPECT_EQ(awaitTask(session->timeline()).marks.size(), 2U);
  EXPECT_FALSE(awaitTask(session->isRunning()));

  // A start that outlasts the notice's delay on a busy machine tells first that it waits for
  // permission; the run itself tells its start and its end once each.
  const auto seen = events();
  ASSERT_EQ(kindsOf(seen), (std::vector{CaptureEvent::Kind::started, CaptureEvent::Kind::stopped}));
  EXPECT_EQ(seen[0].format, *format);
  EXPECT_EQ(seen[1].statistics, *first);
  // The overload listener is removed only after the IO procedure is gone, and the aggregate device
  // is destroyed before the tap.
  EXPECT_EQ(backend->calls(), (std::vector{Step::makeTap, Step::makeAggregate, Step::createIOProc, Step::startDevice,
                                           Step::addOverloadListener, Step::stopDevice, Step::destroyIOProc,
                                           Step::removeOverloadListener, Step::destroyAggregate, Step::destroyTap}));
  const auto written = sink->record();
  // The sink is prepared for one channel and receives one sample a frame, 4800 and not 9600.
  EXPECT_EQ(written.preparedChannels, 1);
  EXPECT_EQ(written.samples.size(), 4800U);
  // Both channels carry the frame's number, so their average is that number again; adding them
  // would give 9598 here.
  EXPECT_EQ(written.samples.back(), 4799.0F);
  EXPECT_EQ(written.finishCalls, 1);
  // With a sink in place no file is made, although the record still names the output path.
  EXPECT_FALSE(std::filesystem::exists(configuration.outputURL));
}

TEST_F(CaptureSessionStartTest, AnEmptyProcessListEndsTheSessionBeforeAnythingIsMadeButAnEmptyExclusionListDoesNot) {
  configuration.source = CaptureSource::processes({});
  makeSession();
  EXPECT_EQ(awaitTask(session->start()).error().kind, Kind::noProcesses);
  // The refused start has used up the session, so trying again reports alreadyRunning and not the
  // empty list a second time.
  EXPECT_EQ(awaitTask(session->start()).error().kind, Kind::alreadyRunning);
  EXPECT_EQ(awaitTask(session->stop()).error().kind, Kind::notRunning);
  EXPECT_TRUE(events().empty());
  // The list is checked before the first step, so there is nothing to release.
  EXPECT_TRUE(backend->calls().empty());

  // A system mix with nothing left out is no empty list.
  configuration.source = CaptureSource::systemMix({});
  makeSession();
  EXPECT_TRUE(awaitTask(session->start()));
  EXPECT_TRUE(awaitTask(session->stop()));
}

// Each failing step releases what was made before it, newest first, and the start fails with its error.
TEST_F(CaptureSessionStartTest, AFailedStepReleasesWhatWasMadeAndFailsTheStart) {
  const AudioStatus refused = AudioStatusCode::illegalOperation;
  struct Case {
    std::string name;
    // Receives both doubles, since the last row scripts the sink and the others the back end.
    std::function<void(ScriptedCaptureBackend&, CollectingSampleSink&)> script;
    CaptureError error;
    // The complete sequence, including the step that failed; a failed step is not undone, as it
    // made nothing.
    std::vector<Step> calls;
  };
  const TapFormat int16{48000, 2, true, false, 4};
  const std::vector<Case> cases = {
      {"tap refused",
       [](auto& scripted, auto&) {
         // refuse() hands the session a finished CaptureError that must come back unchanged. The
         // rows with fail() give only a status, and the session has to wrap it with its own
         // description.
         scripted.refuse(Step::makeTap, CaptureError::tap({AudioStatusCode::permission, "creating the process tap"}));
       },
       CaptureError::tap({AudioStatusCode::permission, "creating the process tap"}),
       {Step::makeTap}},
      {"device refused",
       [](auto& scripted, auto&) {
         scripted.refuse(Step::makeAggregate, CaptureError::of(Kind::outputDeviceUnavailable));
       },
       CaptureError::of(Kind::outputDeviceUnavailable),
       {Step::makeTap, Step::makeAggregate, Step::destroyTap}},
      {"16-bit tap",
       [&](auto& scripted, auto&) {
         // The format is judged only after the aggregate device was made, so both device and tap
         // have to be released.
         scripted.setTap({ScriptedCaptureBackend::tapID, "tap", int16});
       },
       CaptureError::unsupportedTapFormat("48000 Hz, 2 channels, not float32, interleaved"),
       {Step::makeTap, Step::makeAggregate, Step::destroyAggregate, Step::destroyTap}},
      {"tap streams not where expected",
       [](auto& scripted, auto&) {
         AggregateDevice device;
         device.id = ScriptedCaptureBackend::aggregateID;
         // The first buffer belongs to the output device, so the tap's must be the second. An
         // interleaved stereo tap needs one buffer of two channels there, but this one has a
         // single channel.
         device.inputBufferChannels = {2, 1};
         device.subDeviceInputStreams = 1;
         scripted.setAggregate(device);
       },
       CaptureError::tapStreamNotFound(
           "input buffers with 2, 1 channels, 1 of them the output device's, tap 48000 Hz, 2 channels, float32, "
           "interleaved"),
       {Step::makeTap, Step::makeAggregate, Step::destroyAggregate, Step::destroyTap}},
      {"procedure refused",
       [&](auto& scripted, auto&) { scripted.fail(Step::createIOProc, refused); },
       CaptureError::ioProc({refused, "creating the IO procedure on aggregate device 80"}),
       {Step::makeTap, Step::makeAggregate, Step::createIOProc, Step::destroyAggregate, Step::destroyTap}},
      {"restriction refused",
       [&](auto& scripted, auto&) {
         AggregateDevice device;
         device.id = ScriptedCaptureBackend::aggregateID;
         // Here the second buffer does fit the tap. Since the first belongs to the output device,
         // the procedure has to be limited to the tap's stream, and that is the step that fails.
         device.inputBufferChannels = {2, 2};
         device.subDeviceInputStreams = 1;
         scripted.setAggregate(device);
         scripted.fail(Step::restrictIOProc, refused);
       },
       CaptureError::tapStreamNotFound(
           AudioHardwareError{refused, "limiting the IO procedure of aggregate device 80 to the tap's input streams"}
               .errorDescription()),
       {Step::makeTap, Step::makeAggregate, Step::createIOProc, Step::restrictIOProc, Step::destroyIOProc,
        Step::destroyAggregate, Step::destroyTap}},
      {"start refused",
       [&](auto& scripted, auto&) { scripted.fail(Step::startDevice, refused); },
       CaptureError::start({refused, "starting aggregate device 80"}),
       {Step::makeTap, Step::makeAggregate, Step::createIOProc, Step::startDevice, Step::destroyIOProc,
        Step::destroyAggregate, Step::destroyTap}},
      {"sink refused",
       [](auto&, auto& collecting) { collecting.refusePrepare("no such rate"); },
       CaptureError::writer("no such rate"),
       {Step::makeTap, Step::makeAggregate, Step::createIOProc, Step::startDevice, Step::stopDevice,
        Step::destroyIOProc, Step::destroyAggregate, Step::destroyTap}},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    backend = std::make_shared<ScriptedCaptureBackend>();
    sink = std::make_shared<CollectingSampleSink>();
    configuration.sink = sink;
    // Runs before the session is made, so that the scripted failure is in place when the start
    // reaches it.
    testCase.script(*backend, *sink);
    makeSession();
    const auto started = awaitTask(session->start());
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error(), testCase.error);
    EXPECT_EQ(backend->calls(), testCase.calls);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(awaitTask(session->stop()).error().kind, Kind::notRunning);
  }
}

TEST_F(CaptureSessionStartTest, AClockDeviceAheadOfTheTapLimitsTheProcedureToTheTapsStream) {
  AggregateDevice device;
  device.id = ScriptedCaptureBackend::aggregateID;
  device.inputBufferChannels = {2, 2};
  device.subDeviceInputStreams = 1;
  backend->setAggregate(device);
  makeSession();
  ASSERT_TRUE(awaitTask(session->start()));
  // One entry for each input stream, 0 for the clock device's and 1 for the tap's; without the
  // limit the procedure would be given both.
  EXPECT_EQ(backend->restriction(), (std::vector<std::uint32_t>{0, 1}));
  ASSERT_TRUE(awaitTask(session->stop()));
}

TEST_F(CaptureSessionStartTest, ACancelledCallersStopWaitsForTheTeardownWithoutSpinning) {
  // A sink whose finish waits for the test holds the teardown in its wait for the writer.
  class GatedSink final : public CaptureSampleSink {
   public:
    Expected<void, std::string> prepare(std::int64_t, double) override { return {}; }
    Expected<void, std::string> write(const float*, std::int64_t, std::int64_t) override { return {}; }
    void addMarks(const std::vector<TimelineMark>&) override {}
    void finish() override {
      // Signals first that the writer has arrived, then waits for the test. In the other order the
      // test could never learn that the teardown had got here.
      finishing.release();
      open.acquire();
    }
    // Both begin at 0, so each side waits until the other releases.
    std::binary_semaphore finishing{0};
    std::binary_semaphore open{0};
  };
  const auto gated = std::make_shared<GatedSink>();
  configuration.sink = gated;
  makeSession();
  ASSERT_TRUE(awaitTask(session->start()));

  auto stopping = spawn(globalExecutor(), session->stop());
  ASSERT_TRUE(gated->finishing.try_acquire_for(patience)) << "the teardown never reached the sink's finish";
  // Joins a teardown that is already under way. Cancelling this caller must not end its wait
  // early, nor turn the wait into a busy loop that keeps the actor from others.
  auto cancelledStop = spawn(globalExecutor(), session->stop());
  cancelledStop.cancel();
  // A notification during the teardown changes nothing.
  backend->memory().notify(AudioObjects::systemObject, {AudioObject::propertyAddress(AudioProperty::serviceRestarted)});
  // Nothing can end this stop before the sink's finish returns, however long this waits.
  EXPECT_FALSE(blockingWait(cancelledStop, 100ms));
  // The actor stays free for other callers meanwhile.
  EXPECT_EQ(awaitTask(session->statistics()).stopReason, "running");
  // The session stops counting as running as soon as the teardown begins, while its stop reason is
  // settled only at the end.
  EXPECT_FALSE(awaitTask(session->isRunning()));
  // Lets the sink's finish return, and with it both stops.
  gated->open.release();

  const auto record = endedWith(stopping, "the stop");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->stopReason, "stopped");
  // The cancelled caller gets the same complete record as the first one, not an error.
  EXPECT_EQ(endedWith(cancelledStop, "the cancelled caller's stop"), record);
}

TEST_F(CaptureSessionStartTest, NumbersThatMakeNoSenseAreAbsorbed) {
  const double notANumber = std::numeric_limits<double>::quiet_NaN();
  // Infinity and NaN cannot be turned into a meaningful wait, and a negative ring length has no
  // size. The start must still succeed with each of them replaced by something usable.
  configuration.permissionTimeout = std::numeric_limits<double>::infinity();
  configuration.drainInterval = notANumber;
  configuration.silenceWarningAfter = notANumber;
  configuration.ringSeconds = -std::numeric_limits<double>::infinity();
  makeSession();
  ASSERT_TRUE(awaitTask(session->start()));
  testing::NumberedCycles cycles;
  for (int cycle = 0; cycle < 4; ++cycle) ASSERT_TRUE(cycles.play(*backend, true));
  const auto record = awaitTask(session->stop());
  ASSERT_TRUE(record);
  // Four cycles of 480 frames. They fit even the smallest ring of 4096 frames, so no frame may be
  // missing whatever size was chosen.
  EXPECT_EQ(record->framesWritten, 1920);
  EXPECT_EQ(kindsOf(events()), (std::vector{CaptureEvent::Kind::started, CaptureEvent::Kind::stopped}));
}

TEST(CaptureStartTablesTest, MarkRingRequestsFollowTheSampleRing) {
  // One mark for 64 frames, but never fewer than 1024: 4096 / 64 would be only 64, while 65600 /
  // 64 gives 1025.
  const std::pair<std::int64_t, std::int64_t> cases[] = {
      {4096, 1024}, {65536, 1024}, {65600, 1025}, {131072, 2048}, {2097152, 32768}};
  for (const auto& [ring, marks] : cases) EXPECT_EQ(markRingRequest(ring), marks) << ring;
  CaptureConfiguration defaults;
  // Ties the last row to practice: the default ring at 48000 Hz holds 2097152 frames, which is 2
  // to the power of 21.
  EXPECT_EQ(SPSCRingBuffer(defaults.ringFrameRequest(48000, 512), 2).capacityFrames(), 2097152);
}

TEST(CaptureStartTablesTest, TheTapsBuffersMustCloseTheInputList) {
  struct Case {
    std::vector<std::int64_t> streams;
    std::int64_t firstBuffer;
    std::int64_t channels;
    bool interleaved;
    std::optional<TapStreamLayout> layout;
    std::string description;
    std::vector<std::uint32_t> usage;
  };
  // An interleaved tap needs one buffer with all its channels, any other tap one single-channel
  // buffer for each channel, and they must be the last in the list. So 2, 1, 1 from buffer 1 fits
  // two separate channels, but 2, 1, 2 does not, as its last buffer has two. In 2, 2 from buffer 0
  // another buffer follows the tap's, so it is refused. A negative index, no channels and an empty
  // list give no layout either.
  const Case cases[] = {
      {{2}, 0, 2, true, TapStreamLayout{0, 1, 1}, "buffer 0 of 1", {1}},
      {{2, 2}, 1, 2, true, TapStreamLayout{1, 1, 2}, "buffer 1 of 2", {0, 1}},
      {{2, 1, 1}, 1, 2, false, TapStreamLayout{1, 2, 3}, "buffers 1-2 of 3", {0, 1, 1}},
      {{2, 1, 2}, 1, 2, false, std::nullopt, "", {}},
      {{2, 2}, 0, 2, true, std::nullopt, "", {}},
      {{1}, 0, 2, true, std::nullopt, "", {}},
      {{2}, -1, 2, true, std::nullopt, "", {}},
      {{2}, 0, 0, true, std::nullopt, "", {}},
      {{}, 0, 1, true, std::nullopt, "", {}},
  };
  for (const Case& testCase : cases) {
    const auto layout =
        TapStreamLayout::locate(testCase.streams, testCase.firstBuffer, testCase.channels, testCase.interleaved);
    EXPECT_EQ(layout, testCase.layout) << testCase.description;
    // Rows without a layout have nothing to describe, so their empty texts and usage lists are not
    // compared.
    if (!layout) continue;
    EXPECT_EQ(layout->description(), testCase.description);
    EXPECT_EQ(layout->streamUsage(), testCase.usage);
  }
}

// Between them the two formats cover both wordings of each part: a whole and a fractional rate,
// plural and singular channels, and either state of the two flags, of which the first means
// interleaved and the second float32.
TEST(CaptureStartTablesTest, TapFormatDescriptions) {
  EXPECT_EQ((TapFormat{48000, 2, true, true, 8}).description(), "48000 Hz, 2 channels, float32, interleaved");
  EXPECT_EQ((TapFormat{44100.5, 1, false, false, 4}).description(),
            "44100.5 Hz, 1 channel, not float32, non-interleaved");
}

}  // namespace
}  // namespace quorvel
