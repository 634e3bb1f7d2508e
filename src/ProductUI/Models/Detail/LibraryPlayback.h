#pragma once
// Plays one recording in its detail. One instance per detail; called on the main executor.
#include <filesystem>

#include "ProductUI/Models/Detail/LibraryPlaybackEvent.h"
#include "QuorvelCore/Concurrency/AsyncStream.h"

namespace quorvel {

class LibraryPlayback {
 public:
  virtual ~LibraryPlayback() = default;

  // Loads the movie without starting to play.
  virtual void load(const std::filesystem::path& file) = 0;
  virtual void play() = 0;
  virtual void pause() = 0;
  // Right after `load`, before the movie is ready, the position takes effect once it is.
  virtual void seek(double seconds) = 0;
  // Releases the movie; the instance is not used again.
  virtual void unload() = 0;
  // An unbounded stream: `ready` once playable, `time` whenever the position moves and after every seek,
  // `playing` on every start and stop (the end of the movie included), `failed` when loading or playing
  // fails. Its events may be yielded from any thread.
  virtual AsyncStream<LibraryPlaybackEvent> events() = 0;
};

}  // namespace quorvel
