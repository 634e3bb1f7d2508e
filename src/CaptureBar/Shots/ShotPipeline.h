#pragma once
// Takes one screenshot from a confirmed request to a saved file. The picture goes onto the clipboard
// the moment it is captured, before any encoding or disk work; encoding and writing then run on the
// pipeline's own serial queue, and the saved shot is handed to the sink. Screenshots taken in quick
// succession are therefore encoded and written one at a time, in the order they were taken.
//
// A value: copies share one queue, which lives as long as any copy or any screenshot under way.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "CaptureBar/Choices/ScreenshotFormat.h"
#include "CaptureBar/Choices/ScreenshotTarget.h"
#include "CaptureBar/Shots/ScreenshotCapturing.h"
#include "CaptureBar/Shots/ShotError.h"
#include "CaptureBar/Shots/ShotFileWriter.h"
#include "CaptureBar/Shots/ShotPasteboard.h"
#include "CaptureBar/Shots/ShotResult.h"
#include "CaptureBar/Shots/ShotSink.h"
#include "QuorvelCore/Concurrency/Clocks.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel {

class ShotPipeline {
 public:
  // Milliseconds from the confirmation in which the picture should be on the clipboard. Measured and
  // logged, never enforced.
  static constexpr double clipboardBudget = 250.0;

  // The queue is labelled identity.label("capture.shots").
  ShotPipeline(std::shared_ptr<ScreenshotCapturing> capturer, std::shared_ptr<ShotPasteboard> pasteboard,
               ShotFileWriter writer, std::shared_ptr<ShotSink> sink, const ProductIdentity& identity);

  // Awaited on the main executor, where the clipboard copy, `taken` and the sink call happen.
  // `confirmedAt` is when the person confirmed (none, or a later instant, counts as the start of the
  // call). `taken` is called at most once: right after a successful clipboard copy, otherwise once the
  // file is written; never when the screenshot fails before either. Cancellation of the calling task
  // is noticed only once the capture has returned; then nothing is copied or written.
  Task<Expected<ShotResult, ShotError>> take(ScreenshotRequest request, ScreenshotFormat format,
                                             std::optional<ContinuousClock::time_point> confirmedAt,
                                             std::function<void()> taken) const;

  // Where encoding and writing run.
  SerialExecutor& queue() const { return *queue_; }

 private:
  static Task<Expected<ShotResult, ShotError>> run(ShotPipeline pipeline, ScreenshotRequest request,
                                                   ScreenshotFormat format,
                                                   std::optional<ContinuousClock::time_point> confirmedAt,
                                                   std::function<void()> taken);

  std::shared_ptr<ScreenshotCapturing> capturer_;
  std::shared_ptr<ShotPasteboard> pasteboard_;
  ShotFileWriter writer_;
  std::shared_ptr<ShotSink> sink_;
  std::shared_ptr<SerialExecutor> queue_;
};

}  // namespace quorvel
