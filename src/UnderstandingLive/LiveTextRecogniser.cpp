/*
 * Reads a picture's text through a tiled reader and logs how the reading ended, with line count,
 * tile count, size and duration on success. `recogniseText` goes through `read`, so both ways in
 * log alike, and it keeps only the text of the report.
 */
#include "UnderstandingLive/LiveTextRecogniser.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <memory>
#include <utility>

#include "QuorvelCore/Concurrency/Clocks.h"
#include "QuorvelCore/Product/Logging.h"
#include "UnderstandingLive/LiveVisionTextReader.h"
#include "UnderstandingLive/UnderstandingErrorLogForm.h"
#include "UnderstandingLive/UnderstandingLiveModule.h"

namespace quorvel {

LiveTextRecogniser::LiveTextRecogniser(std::vector<std::string> languages, TileLayout large)
    : tiled_(std::make_shared<LiveVisionTextReader>(std::move(languages)), large, TileLayout::overlap) {}

Task<Expected<TextReadingReport, UnderstandingError>> LiveTextRecogniser::read(RecognitionImage image) {
  // Taken before the tiled reading starts, so the logged time includes whatever time this
  // coroutine spends suspended.
  const auto started = ContinuousClock::now();
  Expected<TextReadingReport, UnderstandingError> report = co_await tiled_.read(std::move(image));
  if (!report) {
    logReadingEnded("recognition", report.error());
    co_return report;
  }
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(ContinuousClock::now() - started);
  QuorvelCore::logger(UnderstandingLiveModule::logCategory)
      ->info("recognised {} lines in {} tiles of {} x {} pixels, {} ms", report->text.lines.size(), report->tiles,
             report->pixelWidth, report->pixelHeight, elapsed.count());
  co_return report;
}

Task<Expected<RecognisedText, UnderstandingError>> LiveTextRecogniser::recogniseText(RecognitionImage image) {
  Expected<TextReadingReport, UnderstandingError> report = co_await read(std::move(image));
  // The error is carried over by itself because the two results hold different values; `read` has
  // logged it already.
  if (!report) co_return unexpected(report.error());
  co_return std::move(report->text);
}

}  // namespace quorvel
