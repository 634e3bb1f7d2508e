/*
 * Checks the values and texts a capture is configured and reported with, without running a
 * session. Tables of inputs and expected results cover the ring size derived from rate, duration
 * and device buffer, and the message of each kind of capture error listed. The remaining tests fix
 * the names and order of the enumerations and what makes two sources equal.
 */
#include "Capture/CaptureConfiguration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <string_view>
#include <vector>

#include "Capture/CaptureError.h"

namespace quorvel {
namespace {

TEST(CaptureConfigurationTest, RingFrameRequestAbsorbsEveryRateDurationAndBuffer) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double infinity = std::numeric_limits<double>::infinity();
  struct Case {
    double rate;
    double seconds;
    std::int64_t largestBuffer;
    std::int64_t frames;
  };
  // The rows expect rate times seconds, but at least four of the largest buffers and 4096 frames,
  // and at most 33554432. So 48000 * 30 gives 1440000, a buffer of 2000 raises an empty duration
  // to 8000, and 44100.5 frames round up to 44101. A duration that is NaN or infinite counts as 30
  // seconds, while such a rate counts as none. The last row would overflow 64 bits if the buffer
  // were multiplied before being limited.
  const Case cases[] = {
      {48000, 30, 512, 1'440'000},
      {48000, 0, 512, 4096},
      {48000, 1000, 512, 33'554'432},
      {48000, 0, 2000, 8000},
      {44100.5, 1, 0, 44'101},
      {48000, nan, 0, 1'440'000},
      {48000, infinity, 0, 1'440'000},
      {48000, -5, 0, 4096},
      {0, 30, 3000, 12'000},
      {-48000, 30, 0, 4096},
      {infinity, 30, 0, 4096},
      {nan, 30, 5000, 20'000},
      {48000, 0, 10'000'000, 33'554'432},
      {48000, 0, -7, 4096},
      {1e300, 1e300, std::numeric_limits<std::int64_t>::max(), 33'554'432},
  };
  for (const Case& c : cases) {
    CaptureConfiguration configuration;
    configuration.ringSeconds = c.seconds;
    EXPECT_EQ(configuration.ringFrameRequest(c.rate, c.largestBuffer), c.frames)
        << c.rate << " Hz, " << c.seconds << " s, " << c.largestBuffer;
  }
}

// Both lists are compared whole, so a value added, removed or moved fails here until the
// expectation follows.
TEST(CaptureConfigurationTest, CompositionNamesAndCaseOrder) {
  std::vector<std::string_view> names;
  for (const AggregateComposition composition : allAggregateCompositions) names.push_back(name(composition));
  EXPECT_EQ(names, (std::vector<std::string_view>{"tapOnly", "clockedByDefaultOutput"}));
  EXPECT_EQ(std::vector<TapMuteBehavior>(std::begin(allTapMuteBehaviors), std::end(allTapMuteBehaviors)),
            (std::vector<TapMuteBehavior>{TapMuteBehavior::unmuted, TapMuteBehavior::muted,
                                          TapMuteBehavior::mutedWhenTapped}));
}

// The order of the process IDs is part of a source's identity: 7, 9 and 9, 7 are different sources
// although they name the same processes.
TEST(CaptureConfigurationTest, SourcesAreEqualOnlyWithTheSameKindAndOrder) {
  EXPECT_EQ(CaptureSource::processes({7, 9}), CaptureSource::processes({7, 9}));
  EXPECT_NE(CaptureSource::processes({7, 9}), CaptureSource::processes({9, 7}));
  EXPECT_NE(CaptureSource::processes({7, 9}), CaptureSource::systemMix({7, 9}));
}

TEST(CaptureConfigurationTest, ErrorTextsNameTheWaitAndKeepTheLayerDescription) {
  // The expected texts append this failure's own errorDescription(), so the test fixes the
  // sentence in front and not the wording of the layer below.
  const AudioHardwareError failure{AudioStatusCode::badDevice, "starting aggregate device 42"};
  // The three waits show the number format: a whole 120 has no decimals, 2.5 keeps one, and 0.04
  // rounds to 0.0.
  const std::pair<CaptureError, std::string> cases[] = {
      {CaptureError::permissionTimedOut(120),
       "No answer from the sound server after 120 s. Check that PulseAudio (or PipeWire's PulseAudio service) is "
       "running, then try again."},
      {CaptureError::permissionTimedOut(2.5),
       "No answer from the sound server after 2.5 s. Check that PulseAudio (or PipeWire's PulseAudio service) is "
       "running, then try again."},
      {CaptureError::permissionTimedOut(0.04),
       "No answer from the sound server after 0.0 s. Check that PulseAudio (or PipeWire's PulseAudio service) is "
       "running, then try again."},
      {CaptureError::tap(failure), "The process tap could not be created. " + failure.errorDescription()},
      {CaptureError::aggregate(failure), "The capture device could not be created. " + failure.errorDescription()},
      {CaptureError::ioProc(failure),
       "The capture device refused the recording procedure. " + failure.errorDescription()},
      {CaptureError::start(failure), "The capture device could not be started. " + failure.errorDescription()},
      {CaptureError::unsupportedTapFormat("2 ch 16-bit integer"),
       "The tap delivers audio as 2 ch 16-bit integer, which this recorder cannot handle (it needs 32-bit float "
       "PCM)."},
      {CaptureError::tapStreamNotFound("input buffers with 2 channels"),
       "The capture device does not present the tapped audio where expected (input buffers with 2 channels), so "
       "recording would capture the wrong stream. Try again without a clocked recording, or choose another output "
       "device."},
      {CaptureError::writer("The disk is full."), "The recording could not be written. The disk is full."},
      {CaptureError::of(CaptureError::Kind::noProcesses),
       "There is nothing to record: the list of processes to tap is empty."},
      {CaptureError::of(CaptureError::Kind::outputDeviceUnavailable),
       "There is no default output device to clock the capture from. Choose an output device in the sound "
       "settings, or try again without a clocked recording."},
      {CaptureError::of(CaptureError::Kind::cancelled), "The recording was cancelled before it started."},
  };
  for (const auto& [error, text] : cases) EXPECT_EQ(error.reason(), text);
}

// 1e19 is whole but above the largest 64-bit integer, about 9.22e18, so it keeps its decimal, and
// NaN has no integer form at all. A negative whole number such as -3 is still written without
// decimals.
TEST(CaptureConfigurationTest, OnlySecondsThatFitAnIntegerAreWrittenWhole) {
  const std::pair<double, std::string> cases[] = {
      {-3, "after -3 s."}, {1e19, "after 10000000000000000000.0 s."}, {std::nan(""), "after nan s."}};
  for (const auto& [seconds, text] : cases) {
    EXPECT_NE(CaptureError::permissionTimedOut(seconds).reason().find(text), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace quorvel
