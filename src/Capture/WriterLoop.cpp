#include "Capture/WriterLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "Capture/SilenceWatch.h"
#include "QuorvelCore/Concurrency/Clocks.h"

namespace quorvel {
namespace {

void publish(WriterControl& control, const CaptureWriter& writer) {
  control.publish(writer.snapshot());
  control.publishMarks(writer.decimator());
}

}  // namespace

LiveWriterLoopClock::LiveWriterLoopClock() : origin_(ContinuousClock::now().time_since_epoch().count()) {}

double LiveWriterLoopClock::elapsed() {
  return static_cast<double>(ContinuousClock::now().time_since_epoch().count() - origin_) / 1e9;
}

void LiveWriterLoopClock::waitForRound(WriterControl& control, double interval) {
  control.waitForStop(std::chrono::nanoseconds(static_cast<std::int64_t>(std::llround(interval * 1e9))));
}

WriterOutcome runWriter(CaptureWriter& writer, WriterControl& control, const WriterLoopSettings& settings,
                        WriterLoopListener& listener, WriterLoopClock& clock) {
  // Written so that an interval that is not a number also gets the floor.
  const double interval = settings.drainInterval >= WriterLoopSettings::minimumDrainInterval
                              ? std::min(settings.drainInterval, 3600.0)
                              : WriterLoopSettings::minimumDrainInterval;
  SilenceWatch silence(settings.silenceLimit);
  std::optional<CaptureError> failure;
  double lastProgress = 0;
  while (!control.isStopRequested()) {
    clock.waitForRound(control, interval);
    const auto drained = writer.drain();
    if (!drained) {
      failure = drained.error();
      // After a stop request the teardown learns of it from the outcome.
      if (!control.isStopRequested()) listener.writerFailed(*failure);
      break;
    }
    const double now = clock.elapsed();
    if (const auto text = silence.observe(drained->frames, drained->silent, now, settings.isPlaying)) {
      listener.warning(std::string(*text));
    }
    control.publishSilence(silence.silentWhileSourceRunning());
    publish(control, writer);
    if (now - lastProgress >= WriterLoopSettings::progressInterval) {
      lastProgress = now;
      listener.progressDue();
    }
  }
  // A failed finish still closed the writer; its figures so far are the final ones.
  const auto finished = writer.finish();
  publish(control, writer);
  if (!failure && !finished) failure = finished.error();
  return WriterOutcome{writer.snapshot(), failure};
}

}  // namespace quorvel
