#pragma once
// The export window's preview player on MoviePlayer: shows single frames while the person trims and plays
// the chosen stretch, stopping by itself at its end. Time events carry ticks of a millisecond. A show or
// play asked before the movie is ready is kept, the newest replacing the older, and carried out once it
// is. A shown frame is decoded here, as a still, without moving the player; a playback shows the player's
// pictures. Every way out of a playback but unloading sends `playing(false)` once. Unloading never waits
// for the movie to be read, and lets go of the movie and of every picture of it, the one the picture
// layer shows included. Qt's main thread only.
#include <filesystem>
#include <memory>

#include "Export/Contracts/ExportPlaying.h"
#include "ProductUI/Widgets/Export/ExportPicturing.h"

namespace quorvel {

class ExportMovieListings;

class LiveExportPlayer final : public ExportPlaying, public ExportPicturing {
 public:
  // Shown frames open the movie through `listings`.
  explicit LiveExportPlayer(std::shared_ptr<ExportMovieListings> listings);
  ~LiveExportPlayer() override;
  LiveExportPlayer(const LiveExportPlayer&) = delete;
  LiveExportPlayer& operator=(const LiveExportPlayer&) = delete;

  // A path that is not absolute: `failed` at once; a file that cannot be opened safely (a link, a FIFO,
  // a device): `failed` without holding the thread.
  void load(const std::filesystem::path& file) override;
  void show(const ExportTime& time) override;
  void play(const ExportTime& from, const ExportTime& to) override;
  void pause() override;
  void unload() override;

  MoviePicture* makePictureLayer() override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace quorvel
