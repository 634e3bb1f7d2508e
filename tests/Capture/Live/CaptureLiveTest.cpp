// Captures from a PulseAudio daemon of the test's own: sine players of our own on float 48 kHz null
// sinks, tapped through the source catalog, checked by the tones that come through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <sstream>
#include <utility>

#include "AudioHardware/Live/LiveAudioHardware.h"
#include "Capture/Live/PulseCaptureBackend.h"
#include "CaptureSessionFixture.h"
#include "Live/PulseTestServer.h"
#include "MediaModel/HostTicks.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "SourceCatalog/AudioSourceCatalog.h"
#include "SourceCatalog/Live/LiveProcessInfoProvider.h"
#include "Support/TaskEnd.h"

namespace quorvel {
namespace {

using testing::awaitTask;
using testing::endedWith;
using testing::eventually;
using testing::readAllEvents;

constexpr double liveRate = 48000;
// The level every player here plays its tones at.
constexpr double playedLevel = 0.5;

std::int64_t liveFrames(double seconds) { return static_cast<std::int64_t>(seconds * liveRate); }

// The amplitude of the tone in the left channel of interleaved stereo frames [from, to).
double toneAmplitude(const std::vector<float>& stereo, std::int64_t from, std::int64_t to, double frequency) {
  double real = 0;
  double imaginary = 0;
  for (std::int64_t frame = from; frame < to; ++frame) {
    const double phase = 2 * std::numbers::pi * frequency * static_cast<double>(frame) / liveRate;
    real += stereo[static_cast<std::size_t>(frame * 2)] * std::cos(phase);
    imaginary += stereo[static_cast<std::size_t>(frame * 2)] * std::sin(phase);
  }
  return 2 * std::hypot(real, imaginary) / static_cast<double>(to - from);
}

double decibelsBetween(double amplitude, double reference) {
  return 20 * std::log10(std::max(amplitude, 1e-12) / std::max(reference, 1e-12));
}

// The first frame in [from, to) where a lone steady sine breaks its recurrence
// x[n+1] + x[n-1] = 2 cos(w) x[n]: a dropped, repeated or zero-padded frame; none when it holds throughout.
std::optional<std::int64_t> firstBrokenFrame(const std::vector<float>& stereo, std::int64_t from, std::int64_t to,
                                             double frequency) {
  const double twiceCosine = 2 * std::cos(2 * std::numbers::pi * frequency / liveRate);
  for (std::int64_t frame = from + 1; frame + 1 < to; ++frame) {
    const double before = stereo[static_cast<std::size_t>((frame - 1) * 2)];
    const double now = stereo[static_cast<std::size_t>(frame * 2)];
    const double after = stereo[static_cast<std::size_t>((frame + 1) * 2)];
    if (std::abs(after + before - twiceCosine * now) > 1e-4) return frame;
  }
  return std::nullopt;
}

struct LiveCapture {
  std::shared_ptr<CollectingSampleSink> sink;
  std::shared_ptr<CaptureSession> session;
  TaskHandle<std::vector<CaptureEvent>> events;

  std::int64_t frames() const { return static_cast<std::int64_t>(sink->record().samples.size() / 2); }
  bool waitForFrames(std::int64_t count) const {
    return eventually([&] { return frames() >= count; });
  }
  // Waits until a whole second captured from `from` on holds every tone at the played level: how soon a
  // change reaches the capture, and whether a player starved by a busy machine left a gap in a second,
  // depends on the machine, not on the capture.
  bool hearsFrom(std::int64_t from, std::initializer_list<double> frequencies) const {
    return eventually([&] {
      const auto record = sink->record();
      const auto end = static_cast<std::int64_t>(record.samples.size() / 2);
      return end - from >= liveFrames(1) && std::ranges::all_of(frequencies, [&](double frequency) {
               return std::abs(toneAmplitude(record.samples, end - liveFrames(1), end, frequency) - playedLevel) <=
                      0.03;
             });
    });
  }
};

class CaptureLiveTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.start()); }

  // The process objects of the player's source in the catalog, once it plays; none when it never does.
  std::vector<AudioObjectID> objectsOf(pid_t player) {
    const auto provider = std::make_shared<LiveProcessInfoProvider>();
    std::vector<AudioObjectID> objects;
    const bool playing = eventually([&] {
      const auto sources = awaitTask(AudioSourceCatalog::read(provider, hardware_, globalExecutor()), "the reading");
      if (!sources) return false;
      for (const AudioSource& source : *sources) {
        if (std::ranges::find(source.memberPIDs, player) == source.memberPIDs.end()) continue;
        objects = source.memberObjectIDs;
        return source.isRunningOutput;
      }
      return false;
    });
    if (playing) return objects;
    ADD_FAILURE() << "player " << player << " never played in the catalog";
    return {};
  }

  // Nothing when the capture did not start.
  std::optional<LiveCapture> start(CaptureSource source,
                                   AggregateComposition composition = AggregateComposition::tapOnly) {
    CaptureConfiguration configuration;
    configuration.source = std::move(source);
    configuration.composition = composition;
    configuration.outputURL = folder_.path() / "unused.wav";
    auto sink = std::make_shared<CollectingSampleSink>();
    configuration.sink = sink;
    auto session = CaptureSession::make(configuration, std::make_shared<PulseCaptureBackend>(hardware_));
    auto events = spawn(globalExecutor(), readAllEvents(session));
    const auto started = awaitTask(session->start());
    if (!started) {
      ADD_FAILURE() << "the capture did not start: " << started.error().reason();
      return std::nullopt;
    }
    EXPECT_EQ(*started, (TapFormat{liveRate, 2, true, true, 8}));
    return LiveCapture{sink, session, events};
  }

  static std::vector<CaptureEvent> endOf(const LiveCapture& capture) {
    return endedWith(capture.events, "the capture's event stream");
  }

  // Moves every sink input to the sink.
  void moveInputs(const std::string& sink) {
    const auto listed = server_.pactl({"list", "short", "sink-inputs"});
    ASSERT_TRUE(listed);
    std::istringstream lines(*listed);
    std::string line;
    while (std::getline(lines, line)) {
      const std::string index = line.substr(0, line.find('\t'));
      if (!index.empty()) {
        ASSERT_TRUE(server_.pactl({"move-sink-input", index, sink}));
      }
    }
  }

  testing::TemporaryFolder folder_;
  testing::PulseTestServer server_{folder_.path()};
  LiveAudioHardware hardware_;
};

TEST_F(CaptureLiveTest, OneApplicationIsHeardAloneAndItsEndStopsTheCapture) {
  const pid_t first = server_.startPlayer({"1000:0.5"});
  server_.startPlayer({"440:0.5"});
  const auto objects = objectsOf(first);
  ASSERT_FALSE(objects.empty());
  const auto capture = start(CaptureSource::processes(objects));
  ASSERT_TRUE(capture);
  ASSERT_TRUE(capture->waitForFrames(liveFrames(3.5))) << "the capture never held 3.5 s";

  const auto record = capture->sink->record();
  const std::int64_t from = liveFrames(0.5);
  const std::int64_t to = liveFrames(3.5);
  const double tapped = toneAmplitude(record.samples, from, to, 1000);
  EXPECT_NEAR(tapped, 0.5, 0.03);
  EXPECT_GE(decibelsBetween(tapped, toneAmplitude(record.samples, from, to, 440)), 40);
  EXPECT_EQ(firstBrokenFrame(record.samples, from, to, 1000), std::nullopt);

  ASSERT_GE(record.marks.size(), 2U);
  const TimelineMark& firstMark = record.marks.front();
  const TimelineMark& lastMark = record.marks.back();
  // Host times rise, but where the timing moved: when the tapped stream first sounds, its own timing
  // takes over from the clock's.
  for (std::size_t index = 1; index < record.marks.size(); ++index) {
    EXPECT_GT(record.marks[index].fileFrame, record.marks[index - 1].fileFrame);
    if ((record.marks[index].flags & TimelineMark::Flag::afterDiscontinuity) == 0) {
      EXPECT_GT(record.marks[index].hostTime, record.marks[index - 1].hostTime);
    }
    EXPECT_NE(record.marks[index].flags & TimelineMark::Flag::hostTimeValid, 0U);
  }
  const double seconds = HostTicks::seconds(firstMark.hostTime, lastMark.hostTime);
  EXPECT_NEAR(seconds * liveRate / static_cast<double>(lastMark.fileFrame - firstMark.fileFrame), 1.0, 0.05);

  server_.endPlayer(first);
  const auto events = endOf(*capture);
  ASSERT_FALSE(events.empty());
  const auto kinds = testing::kindsOf(events);
  EXPECT_NE(std::ranges::find(kinds, CaptureEvent::Kind::sourceEnded), kinds.end());
  EXPECT_EQ(events.back().kind, CaptureEvent::Kind::stopped);
  EXPECT_EQ(events.back().statistics.stopReason, CaptureSession::StopReason::sourceQuit);
}

TEST_F(CaptureLiveTest, TwoInputsOfOneApplicationMixAtTheirLevels) {
  const pid_t player = server_.startPlayer({"1000:0.5", "3000:0.5"});
  const auto objects = objectsOf(player);
  ASSERT_FALSE(objects.empty());
  const auto capture = start(CaptureSource::processes(objects));
  ASSERT_TRUE(capture);
  // Each input mixes in at the level it plays (-6.02 dB of full scale), neither summed nor halved.
  EXPECT_TRUE(capture->hearsFrom(liveFrames(0.5), {1000, 3000})) << "no second held both tones at their level";
  // A muted input is silent to its monitor too, so a tap cannot be muted here.
  EXPECT_TRUE(awaitTask(capture->session->setMute(TapMuteBehavior::unmuted)));
  const auto muted = awaitTask(capture->session->setMute(TapMuteBehavior::mutedWhenTapped));
  ASSERT_FALSE(muted);
  EXPECT_EQ(muted.error().hardware.status, AudioStatusCode::unsupportedOperation);
  ASSERT_TRUE(awaitTask(capture->session->stop()));

  CaptureConfiguration configuration = capture->session->configuration();
  configuration.mute = TapMuteBehavior::muted;
  const auto refused =
      awaitTask(CaptureSession::make(configuration, std::make_shared<PulseCaptureBackend>(hardware_))->start());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, CaptureError::Kind::tap);
}

TEST_F(CaptureLiveTest, InputsThatComeOrMoveStayHeardAndOnlyTheClockedCaptureStopsForANewDefaultSink) {
  const pid_t player = server_.startPlayer({"1000:0.5", "3000:0.5@later"});
  const auto objects = objectsOf(player);
  ASSERT_FALSE(objects.empty());
  const auto tapOnly = start(CaptureSource::processes(objects));
  const auto clocked = start(CaptureSource::processes(objects), AggregateComposition::clockedByDefaultOutput);
  ASSERT_TRUE(tapOnly && clocked);
  // The player's second input opens only after the capture holds its first 1.2 s.
  ASSERT_TRUE(tapOnly->waitForFrames(liveFrames(1.2))) << "the capture never held 1.2 s";
  const std::int64_t beforeLater = tapOnly->frames();
  testing::PulseTestServer::openLaterInputs(player);
  ASSERT_TRUE(tapOnly->hearsFrom(beforeLater, {3000})) << "the later input was never heard at its level";
  const auto record = tapOnly->sink->record();
  const double early = toneAmplitude(record.samples, liveFrames(0.2), liveFrames(1.2), 1000);
  EXPECT_GE(decibelsBetween(early, toneAmplitude(record.samples, liveFrames(0.2), liveFrames(1.2), 3000)), 40);

  ASSERT_TRUE(server_.pactl(
      {"load-module", "module-null-sink", "sink_name=quorvel_second", "format=float32le", "rate=48000", "channels=2"}));
  moveInputs("quorvel_second");
  // The server has moved the inputs once it answered.
  ASSERT_TRUE(tapOnly->hearsFrom(tapOnly->frames(), {1000})) << "the first input was not heard after the move";

  ASSERT_TRUE(server_.pactl({"set-default-sink", "quorvel_second"}));
  const auto events = endOf(*clocked);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().statistics.stopReason, CaptureSession::StopReason::outputDeviceChanged);
  const std::int64_t afterChange = tapOnly->frames();
  ASSERT_TRUE(tapOnly->waitForFrames(afterChange + liveFrames(0.5))) << "the tap-only capture stopped";
  EXPECT_TRUE(awaitTask(tapOnly->session->isRunning()));
  ASSERT_TRUE(awaitTask(tapOnly->session->stop()));
}

TEST_F(CaptureLiveTest, TheSystemMixHearsEveryoneButTheExcluded) {
  const pid_t first = server_.startPlayer({"1000:0.5"});
  const pid_t second = server_.startPlayer({"440:0.5"});
  const auto firstObjects = objectsOf(first);
  ASSERT_FALSE(objectsOf(second).empty());
  ASSERT_FALSE(firstObjects.empty());
  // The levels of the two tones, or nothing when the capture did not start or never held two seconds.
  const auto levels = [&](CaptureSource source) -> std::optional<std::pair<double, double>> {
    const auto capture = start(std::move(source));
    if (!capture) return std::nullopt;
    const bool held = capture->waitForFrames(liveFrames(2));
    const auto record = capture->sink->record();
    EXPECT_TRUE(awaitTask(capture->session->stop()));
    if (!held) return std::nullopt;
    return std::pair{toneAmplitude(record.samples, liveFrames(0.5), liveFrames(2), 1000),
                     toneAmplitude(record.samples, liveFrames(0.5), liveFrames(2), 440)};
  };
  const auto both = levels(CaptureSource::systemMix({}));
  ASSERT_TRUE(both) << "the capture of everyone did not start or never held 2 s";
  EXPECT_NEAR(both->first, 0.5, 0.03);
  EXPECT_NEAR(both->second, 0.5, 0.03);
  const auto allButFirst = levels(CaptureSource::systemMix(firstObjects));
  ASSERT_TRUE(allButFirst) << "the capture without the first player did not start or never held 2 s";
  EXPECT_NEAR(allButFirst->second, 0.5, 0.03);
  EXPECT_GE(decibelsBetween(allButFirst->second, allButFirst->first), 40);
}

}  // namespace
}  // namespace quorvel
