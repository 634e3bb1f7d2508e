#pragma once
// The body of the writer thread: every drain interval it empties the rings through the writer, watches
// for silence, publishes the figures and kept marks, asks for a progress record every ten seconds, and
// when asked to stop drains one last time, finishes the writer and reports how it ended.
#include <functional>
#include <string>

#include "Capture/CaptureError.h"
#include "Capture/CaptureWriter.h"
#include "Capture/WriterCompletion.h"
#include "Capture/WriterControl.h"

namespace quorvel {

// What the loop tells the session. Called on the writer thread; the session hops onto its own executor.
class WriterLoopListener {
 public:
  virtual ~WriterLoopListener() = default;
  virtual void warning(const std::string& text) = 0;
  virtual void progressDue() = 0;
  // A drain failed while no stop was requested.
  virtual void writerFailed(const CaptureError& error) = 0;
};

// The loop's sense of time, so that a test can run rounds without waiting.
class WriterLoopClock {
 public:
  virtual ~WriterLoopClock() = default;
  // Seconds since the loop began.
  virtual double elapsed() = 0;
  // Ends after `interval` seconds or as soon as a stop is requested.
  virtual void waitForRound(WriterControl& control, double interval) = 0;
};

// The continuous clock and the control's wake signal.
class LiveWriterLoopClock final : public WriterLoopClock {
 public:
  LiveWriterLoopClock();
  double elapsed() override;
  void waitForRound(WriterControl& control, double interval) override;

 private:
  std::int64_t origin_;
};

struct WriterLoopSettings {
  static constexpr double minimumDrainInterval = 0.005;
  static constexpr double progressInterval = 10.0;

  double drainInterval = 0.05;
  double silenceLimit = 3.0;
  // Whether the source plays now; asked only in silent rounds, at most once a second.
  std::function<bool()> isPlaying;
};

WriterOutcome runWriter(CaptureWriter& writer, WriterControl& control, const WriterLoopSettings& settings,
                        WriterLoopListener& listener, WriterLoopClock& clock);

}  // namespace quorvel
