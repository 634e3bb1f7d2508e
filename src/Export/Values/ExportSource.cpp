/*
 * Builds a recording's description and derives its trimming points once, at construction.
 */
#include "Export/Values/ExportSource.h"

#include <utility>

namespace quorvel {

// `frames` must stay declared before `cuts`, which reads the member because the parameter has
// already been moved from.
ExportSource::ExportSource(std::filesystem::path url, ExportPixelSize pixelSize, ExportFrames frames,
                           double framesPerSecond, bool hasSound, bool hasMicrophone)
    : url(std::move(url)),
      pixelSize(pixelSize),
      frames(std::move(frames)),
      cuts(this->frames.cuts(ExportFrames::cutLimit)),
      framesPerSecond(framesPerSecond),
      hasSound(hasSound),
      hasMicrophone(hasMicrophone) {}

}  // namespace quorvel
