#pragma once
// What the movie writer needs of the machinery that encodes and muxes its movie: a session that starts
// at the first picture, samples appended at their movie times, a readiness per track that never makes
// the caller wait, and an end. Times are host-clock nanoseconds with pauses already taken out. Every
// call but finish() comes from the writer's sample queue.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/FFmpeg/FFmpegPointers.h"
#include "VideoCapture/MovieTrack.h"
#include "VideoCapture/SoundSampleBuffer.h"

namespace quorvel {

class MovieEncoding {
 public:
  virtual ~MovieEncoding() = default;

  // The movie's time 0.
  virtual void startSession(std::int64_t at) = 0;
  // Whether the track can take one more sample without waiting; false for a track the movie lacks.
  virtual bool isReady(MovieTrack track) const = 0;
  // False when refused: the movie takes nothing more, and failure() says why.
  virtual bool appendPicture(FrameReference picture, std::int64_t at) = 0;
  virtual bool appendSound(MovieTrack track, std::shared_ptr<const SoundSampleBuffer> sound, std::int64_t at) = 0;
  // Every track ends here.
  virtual void endSession(std::int64_t at) = 0;
  // Writes out what is pending and closes the file; the failure's text when it fails.
  virtual Task<std::optional<std::string>> finish() = 0;
  // Abandons the file as it is.
  virtual void cancel() = 0;
  // The first failure, from any thread.
  virtual std::optional<std::string> failure() const = 0;
  // The encoding machinery, for the writer's result.
  virtual std::string name() const = 0;
};

}  // namespace quorvel
