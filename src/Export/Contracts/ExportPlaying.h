#pragma once
// The preview player of the export window. It reports its position while playing, the end of playback
// and a file it cannot show through `onEvent`, on the main executor.
#include <filesystem>
#include <functional>

#include "Export/Values/ExportPlaybackEvent.h"
#include "Export/Values/ExportTime.h"

namespace quorvel {

class ExportPlaying {
 public:
  virtual ~ExportPlaying() = default;

  std::function<void(const ExportPlaybackEvent&)> onEvent;

  virtual void load(const std::filesystem::path& file) = 0;
  // Shows the frame at `time` without playing.
  virtual void show(const ExportTime& time) = 0;
  // Plays from `from` up to `to`.
  virtual void play(const ExportTime& from, const ExportTime& to) = 0;
  virtual void pause() = 0;
  // Lets the movie go.
  virtual void unload() = 0;
};

}  // namespace quorvel
