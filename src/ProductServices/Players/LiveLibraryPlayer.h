#pragma once
// Plays library recordings in the recording detail, on MoviePlayer. One instance lives as long as the
// application: each recording is loaded into it, its pictures go to one moving picture kept for its life,
// and its subscribers stay from one recording to the next. Every subscriber gets the standing state first
// (ready with the length, or failed), then every event. An opened movie rests paused, so that the picture
// at the playhead shows, and follows seeks, before it plays. Qt's main thread only.
#include <filesystem>
#include <memory>

#include "ProductUI/LibraryDetail/LibraryPlaybackPicturing.h"
#include "ProductUI/Models/Detail/LibraryPlayback.h"

namespace quorvel {

class LiveLibraryPlayer final : public LibraryPlayback, public LibraryPlaybackPicturing {
 public:
  LiveLibraryPlayer();
  ~LiveLibraryPlayer() override;
  LiveLibraryPlayer(const LiveLibraryPlayer&) = delete;
  LiveLibraryPlayer& operator=(const LiveLibraryPlayer&) = delete;

  // A file that cannot be opened safely (a link, a FIFO, a device) fails without holding the thread.
  void load(const std::filesystem::path& file) override;
  void play() override;
  void pause() override;
  // Not a finite number: ignored; below 0: 0. Before the movie is ready, the newest is kept for then;
  // once it is, the place sought is told at once.
  void seek(double seconds) override;
  // Silent; the subscribers stay.
  void unload() override;
  AsyncStream<LibraryPlaybackEvent> events() override;

  MoviePicture* makePictureLayer() override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace quorvel
