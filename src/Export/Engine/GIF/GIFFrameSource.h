#pragma once
// Reads the pictures of a stretch of a recording for a GIF: decodes the video track from the key frame
// before the stretch, one pass forward, and hands out the picture showing at each asked time, scaled to
// the GIF's size as stored (the display matrix is not applied). A picture that shows over several asked
// times is scaled once. Times are asked in increasing order. One thread at a time.
#include <memory>

#include "Export/Engine/ExportOpenedMovie.h"
#include "Export/Values/ExportError.h"
#include "Export/Values/ExportPixelSize.h"
#include "Export/Values/ExportTime.h"
#include "QuorvelCore/Expected.h"
#include "Understanding/Pictures/PixelImage.h"

namespace quorvel {

class GIFFrameSource {
 public:
  // Pictures from `start` up to, not including, `end`; `movie` must outlive the source.
  static Expected<GIFFrameSource, ExportError> start(const ExportOpenedMovie& movie, const ExportPixelSize& size,
                                                     const ExportTime& start, const ExportTime& end);

  GIFFrameSource(GIFFrameSource&&) noexcept;
  GIFFrameSource& operator=(GIFFrameSource&&) noexcept;
  ~GIFFrameSource();

  // Pictures from `start` up to `end` from here on, read by the same decoder: a decoder made afresh
  // maps and clears its tables again, some 70 MB for a 1080p recording decoded on eight threads.
  Expected<void, ExportError> restart(const ExportTime& start, const ExportTime& end);

  // The last picture that begins at or before `time` (the first one when all begin later). Decoding
  // failures pass on as media errors; sourceUnreadable when the stretch has no picture, failed(-2) when
  // a picture cannot be converted.
  Expected<PixelImage, ExportError> image(const ExportTime& time);

 private:
  struct State;
  explicit GIFFrameSource(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

}  // namespace quorvel
