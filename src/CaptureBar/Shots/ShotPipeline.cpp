/*
 * Carries one screenshot from request to saved file: capture, clipboard, then encoding and writing
 * on a serial queue, then the sink. The coroutine suspends while the queue works and gets the path
 * and durations, or the error, back through a continuation. The clipboard comes before encoding,
 * so later errors carry `copied` to tell whether the picture got there. Cancellation is checked
 * once, right after the capture; from the clipboard on, this code carries the shot through to its
 * result.
 */
#include "CaptureBar/Shots/ShotPipeline.h"

#include <chrono>
#include <filesystem>
#include <utility>

#include "CaptureBar/CaptureBarModule.h"
#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {
namespace {

using Instant = ContinuousClock::time_point;

double millisecondsBetween(Instant from, Instant to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// What a successful queue job gives back.
struct Written {
  std::filesystem::path url;
  // Both durations are in milliseconds and leave out the wait in the queue.
  double encoding = 0;
  double file = 0;
};

// Runs on the shot queue. The picture's own encoding error is not passed on: the format says it all.
Expected<Written, ShotError> encodeAndWrite(const ShotPicture& picture, ScreenshotFormat format, bool copied,
                                            const ShotFileWriter& writer,
                                            std::chrono::system_clock::time_point capturedAt) {
  const Instant started = ContinuousClock::now();
  const auto bytes = picture.encoded(format);
  if (!bytes) return unexpected(ShotError::encoding(format, copied));
  const Instant encoded = ContinuousClock::now();
  auto url = writer.write(*bytes, capturedAt, format);
  if (!url) return unexpected(ShotError::save(url.error(), copied));
  const Instant stored = ContinuousClock::now();
  return Written{std::move(*url), millisecondsBetween(started, encoded), millisecondsBetween(encoded, stored)};
}

}  // namespace

// The queue is created once here and shared by copies of the pipeline, so the jobs of overlapping
// screenshots run one after another.
ShotPipeline::ShotPipeline(std::shared_ptr<ScreenshotCapturing> capturer, std::shared_ptr<ShotPasteboard> pasteboard,
                           ShotFileWriter writer, std::shared_ptr<ShotSink> sink, const ProductIdentity& identity)
    : capturer_(std::move(capturer)),
      pasteboard_(std::move(pasteboard)),
      writer_(std::move(writer)),
      sink_(std::move(sink)),
      queue_(std::make_shared<SerialExecutor>(identity.label("capture.shots"), Priority::userInitiated)) {}

Task<Expected<ShotResult, ShotError>> ShotPipeline::take(ScreenshotRequest request, ScreenshotFormat format,
                                                         std::optional<ContinuousClock::time_point> confirmedAt,
                                                         std::function<void()> taken) const {
  // The task works on its own copy, so the services and the queue outlive it whatever the caller does.
  return run(*this, std::move(request), format, confirmedAt, std::move(taken));
}

Task<Expected<ShotResult, ShotError>> ShotPipeline::run(ShotPipeline pipeline, ScreenshotRequest request,
                                                        ScreenshotFormat format,
                                                        std::optional<ContinuousClock::time_point> confirmedAt,
                                                        std::function<void()> taken) {
  const Instant start = ContinuousClock::now();
  // A missing confirmation, or one later than the start, counts as the start, so no span turns
  // negative. Confirmed 30 ms before the start, the first span is 30; confirmed 5 ms after it, 0.
  const Instant confirmation = confirmedAt && *confirmedAt <= start ? *confirmedAt : start;

  auto captured = co_await pipeline.capturer_->capture(std::move(request));
  if (!captured) co_return unexpected(ShotError::capture(captured.error()));
  const Instant capturedInstant = ContinuousClock::now();
  // Must stay ahead of the clipboard step, so that a shot cancelled during its capture leaves the
  // clipboard alone.
  if (isCancelled()) co_return unexpected(ShotError::cancelled());
  const CapturedShot shot = std::move(*captured);

  const bool copied = pipeline.pasteboard_->copy(shot.picture);
  const Instant pasted = ContinuousClock::now();
  // `taken` runs at most once: here when the copy worked, otherwise further down once the file is
  // written. When both fail it is not called.
  if (copied && taken) taken();

  using Outcome = Expected<Written, ShotError>;
  const Outcome outcome = co_await withContinuation<Outcome>([&](Continuation<Outcome> resume) {
    // The job runs on the queue, so it holds its own share of the picture and its own copy of the
    // writer. encodeAndWrite returns its failures as values, so this one resume serves success and
    // failure alike.
    pipeline.queue_->async(
        [resume, picture = shot.picture, format, copied, writer = pipeline.writer_, capturedAt = shot.capturedAt] {
          resume.resume(encodeAndWrite(*picture, format, copied, writer, capturedAt));
        });
  });
  // Queued after the file job, so it does not delay that file, and ahead of the outcome check, so
  // it also happens when saving failed. A png shot has already been through this encoding for its
  // file.
  if (copied && format != ScreenshotFormat::png) {
    // Readers of the clipboard ask for png; a picture that keeps its encodings then has it ready.
    pipeline.queue_->async([picture = shot.picture] { (void)picture->encoded(ScreenshotFormat::png); });
  }
  if (!outcome) co_return unexpected(outcome.error());
  if (!copied && taken) taken();

  const SavedShot saved{outcome->url, shot.capturedAt, shot.pixelWidth(), shot.pixelHeight(), shot.sourceAppName};
  // Awaited, so the caller gets its result only after the sink has finished, and the last span
  // below includes the sink's time.
  co_await pipeline.sink_->shotSaved(saved);
  const Instant end = ContinuousClock::now();

  // The spans overlap: the third runs from the confirmation and contains the first two. With 30 ms
  // before the capture, 80 ms of capture and 5 ms of copying it is 115.
  const ShotTimings timings{millisecondsBetween(confirmation, start),
                            millisecondsBetween(start, capturedInstant),
                            millisecondsBetween(confirmation, pasted),
                            outcome->encoding,
                            outcome->file,
                            millisecondsBetween(confirmation, end)};
  QuorvelCore::logger(CaptureBarModule::logCategory)
      ->info(
          "shot saved: {} x {} px, to pasteboard {:.1f} ms from the confirmation ({:.1f} ms before the capture, "
          "{:.1f} ms the capture), encoding {:.1f} ms, file {:.1f} ms, copied {}",
          saved.pixelWidth, saved.pixelHeight, timings.toPasteboard, timings.beforeCapture, timings.capture,
          timings.encoding, timings.file, copied);
  co_return ShotResult{saved, copied, timings};
}

}  // namespace quorvel
