#pragma once
// Reads the text a recording shows while it plays, with times. It samples the movie's frames, leaves
// out frames whose picture has not changed since the last frame it read, reads at most one frame per
// `recogniseAtMostEvery` seconds, and turns the lines read in successive frames into spans.
//
// A scan gives the whole text of the movie or fails: `cancelled` when the calling task was cancelled
// (checked at every frame), `unreadable` for a frame without a valid picture, and the frame reader's
// or the recogniser's own error otherwise. Nothing is kept between scans, so a retry starts afresh.
#include <filesystem>
#include <memory>

#include "Understanding/Pictures/MovieFrameReading.h"
#include "Understanding/Text/ScreenTextReading.h"
#include "Understanding/Text/ScreenTextSampling.h"
#include "Understanding/Text/ScreenTextScan.h"
#include "Understanding/Text/TextRecognising.h"

namespace quorvel {

class ScreenTextReader final : public ScreenTextReading {
 public:
  ScreenTextReader(std::shared_ptr<MovieFrameReading> frames, std::shared_ptr<TextRecognising> recogniser,
                   ScreenTextSampling sampling = ScreenTextSampling::standard);

  const ScreenTextSampling& sampling() const { return sampling_; }

  // The scan's text; its counts are dropped.
  Task<Expected<OnScreenText, UnderstandingError>> readScreenText(std::filesystem::path ofMovieAt) override;

  Task<Expected<ScreenTextScan, UnderstandingError>> scan(std::filesystem::path movieAt);

 private:
  std::shared_ptr<MovieFrameReading> frames_;
  std::shared_ptr<TextRecognising> recogniser_;
  ScreenTextSampling sampling_;
};

}  // namespace quorvel
