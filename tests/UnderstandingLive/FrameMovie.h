#pragma once
// Movies made by the tests with the FFmpeg libraries: a QuickTime file whose one video track holds the
// given pictures, losslessly, each presented at its own time.
#include <filesystem>
#include <vector>

#include "Understanding/Pictures/MovieFrame.h"

namespace quorvel::testing {

// Times in seconds, rising, kept to a tenth of a millisecond. `turnedDegrees`: players show the
// pictures turned by that many degrees clockwise (the muxer stores the matrix FFmpeg makes for a
// counter-clockwise turn transposed, and readers take it as stored). Fails the running test when the
// movie cannot be written.
void writeFrameMovie(const std::filesystem::path& path, const std::vector<MovieFrame>& frames,
                     double turnedDegrees = 0);

}  // namespace quorvel::testing
