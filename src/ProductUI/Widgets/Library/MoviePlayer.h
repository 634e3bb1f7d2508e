#pragma once
// Plays one movie through libmpv, with its sound on the desktop's sound server. The movie is read from the
// file opened once, safely (UntrustedFile), for the player's whole life: renamed, moved or put in the
// trash while it plays, it plays and seeks on, and another file put under its name never takes its place.
// The player reads nothing else, and nothing in it but its picture and sound: no configuration, scripts,
// playlists, references, network, subtitle tracks or attached fonts, and it answers no keys. A movie
// coloured as our recordings are (tagged so, or untagged) plays in the recorder's colours, any other in
// its own. Its messages go into the log at their own levels (its notes of sound device underruns, which
// tell of a busy machine, at info), its notes of what it does too where the log takes everything (trace),
// and a movie that plays silent for want of a sound server says so.
//
// Every command is handed over without waiting: the player is made and ended on a thread of its own, works
// on others, and tells what happened on Qt's main thread, through the handlers, after the command returns;
// commands given before it is made are kept until it is. Seeks are exact to the
// picture in every state: a paused movie shows the picture sought and stays paused, a playing one plays
// on from there, and an ended one shows it, after which play goes on from there. Seeks asked in a quick
// row end at the last of them. The movie ends paused on its last picture; played again from there, it
// starts from the beginning. It draws its pictures into the canvas a MoviePicture hands it; a picture
// not drawn when it is told is taken unseen, so that the player goes on. Qt's main thread only.
#include <filesystem>
#include <functional>
#include <memory>

#include "ProductUI/Widgets/Library/MoviePicture.h"

namespace quorvel {

class MoviePlayer final : public PictureSource {
 public:
  struct Handlers {
    // The movie is open, with its length in seconds (0 when it tells none).
    std::function<void(double seconds)> ready;
    // The movie cannot be played; nothing more is told.
    std::function<void()> failed;
    std::function<void(bool playing)> playing;
    // The playhead, in seconds: where a seek goes at once, then the played pictures' times.
    std::function<void(double seconds)> time;
    // A new picture is ready to draw.
    std::function<void()> pictured;
  };

  // The movie opens paused at its start unless `playing`. A file that cannot be opened safely (a link,
  // a FIFO, a device, a missing file) is told as failed, after this returns, like any other failure.
  MoviePlayer(const std::filesystem::path& file, Handlers handlers, bool playing = false);
  ~MoviePlayer() override;
  MoviePlayer(const MoviePlayer&) = delete;
  MoviePlayer& operator=(const MoviePlayer&) = delete;

  void play();
  void pause();
  // Not a finite number: ignored; below 0: 0. Asked before the movie is open, it is where it opens.
  void seek(double seconds);

  QSize pictureSize() const override;
  bool draw(QImage& canvas) override;

  // Called once the player library has taken FFmpeg's log for itself, as the first player starts, so that
  // the application can route FFmpeg's messages again: the library takes it once in the process's life.
  static void setLogRouting(void (*route)());
  // Players gone whose ending still runs on their own threads: it closes their files, and may wait long
  // on one that does not answer. A quit does not wait for them.
  static int ending();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace quorvel
