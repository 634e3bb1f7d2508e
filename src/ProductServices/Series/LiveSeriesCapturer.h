#pragma once
// Streams one window, display or area of a display for a series, on a thread of its own
// ("series.stream") with a connection of its own to the X display. It ticks at start + n × interval
// and keeps a frame only when the server reported damage to the target since the tick before (the
// first tick always gives one), so a still screen costs one small round trip per tick. Windows are
// taken without the shadow they draw; display and area frames leave the application's panels out, as
// the display filter says at that frame.
//
// The stream ends by itself when the window is destroyed, the display disappears or the connection
// breaks: the end is reported once, as the last event, after a fresh listing tells why. An unmapped
// window only pauses the stream. Start, stop and the end's handling run on the main executor.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "CaptureBar/Series/SeriesCapturing.h"
#include "ProductServices/X11/LiveWindowLister.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"

namespace quorvel {

class LiveSeriesCapturer final : public SeriesCapturing {
 public:
  // A lister on a connection of its own, for one series' stream thread; xcb's connection error
  // number when the display cannot be opened.
  using ListerOpening = std::function<Expected<std::shared_ptr<LiveWindowLister>, int>()>;
  // Tests tick by hand, so that what a tick sees does not depend on timing.
  enum class Ticks { atInterval, byHand };

  LiveSeriesCapturer(std::shared_ptr<LiveWindowLister> lister, ListerOpening openStreamLister, Executor& main,
                     Ticks ticks = Ticks::atInterval);
  ~LiveSeriesCapturer() override;
  LiveSeriesCapturer(const LiveSeriesCapturer&) = delete;
  LiveSeriesCapturer& operator=(const LiveSeriesCapturer&) = delete;

  Task<Expected<SeriesCaptureStart, SeriesCaptureError>> start(ScreenshotTarget target,
                                                               SeriesInterval interval) override;
  Task<void> stop() override;

  // With Ticks::byHand: one tick of the running stream, done when it returns.
  void tick();

 private:
  class Stream;

  Expected<SeriesCaptureStart, SeriesCaptureError> startNow(const ScreenshotTarget& target, SeriesInterval interval);
  void stopNow();
  // An end reported by a stream that has since been replaced is ignored.
  void streamEnded(std::uint64_t generation, std::int64_t code);
  void retireStream();
  static void scheduleTick(std::weak_ptr<Stream> stream, SerialExecutor& queue, ContinuousClock::time_point at,
                           std::chrono::nanoseconds interval);

  std::shared_ptr<LiveWindowLister> lister_;
  ListerOpening openStreamLister_;
  Executor& main_;
  Ticks ticks_;
  std::unique_ptr<SerialExecutor> queue_;
  std::shared_ptr<Stream> stream_;
  std::uint64_t streamGeneration_ = 0;
  std::optional<AsyncStream<SeriesCaptureEvent>::Continuation> events_;
  std::optional<ScreenshotTarget> target_;
  // Jobs for the main executor reach the capturer through it, so that none runs after it is gone.
  std::shared_ptr<LiveSeriesCapturer*> self_;
};

}  // namespace quorvel
