#pragma once
// The movie frame reader on FFmpeg. It samples a movie's video track: it delivers the first frame at
// or after each whole multiple of the interval, in the track's order, waits for each visit before it
// decodes further, and converts to BGRA only the frames it delivers. All decoding of one reading runs
// on a serial queue of its own, "understanding.frames", at utility priority.
//
// Fails with `unreadable` for an interval that is not a positive finite number, a path that is not an
// absolute one to a regular file, or a file that is not a decodable movie; with `failed` and FFmpeg's
// error code when decoding stops with an error; with `cancelled` when the calling task was cancelled
// (checked before every visit and at the end of the track); and with a visit's own error. A movie
// without a video track is read without any visit.
#include <filesystem>

#include "Understanding/Pictures/MovieFrameReading.h"

namespace quorvel {

class MovieFrameReader final : public MovieFrameReading {
 public:
  Task<Expected<void, UnderstandingError>> readFrames(std::filesystem::path ofMovieAt, double every,
                                                      Visitor visit) override;
};

}  // namespace quorvel
