#include "ProductServices/Players/LiveExportPlayer.h"

#include <QImage>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include "ProductServices/Players/ExportStillFrames.h"
#include "ProductUI/Widgets/Library/MoviePicture.h"
#include "ProductUI/Widgets/Library/MoviePlayer.h"

namespace quorvel {
namespace {

struct ExportShowRequest {
  ExportTime time;
};
struct ExportPlayRequest {
  ExportTime from;
  ExportTime to;
};

// A time read from a file may carry a timescale of 0.
double exportSeconds(const ExportTime& time) {
  return time.timescale > 0 ? time.seconds() : static_cast<double>(time.value);
}

}  // namespace

struct LiveExportPlayer::State {
  LiveExportPlayer& owner;
  const std::shared_ptr<ExportMovieListings> listings;
  // What the window paints: the still shown last, or the player's pictures while it plays.
  MoviePicture picture;
  StillPicture shownStill;
  std::unique_ptr<MoviePlayer> player;
  std::unique_ptr<ExportStillFrames> stills;
  std::optional<ExportTime> still;
  bool ready = false;
  bool isPlaying = false;
  double length = 0;
  double endAt = 0;
  std::optional<std::variant<ExportShowRequest, ExportPlayRequest>> pending;

  void send(const ExportPlaybackEvent& event) const {
    if (owner.onEvent) owner.onEvent(event);
  }

  void stop() {
    if (player) player->pause();
    leavePlayback();
  }

  void leavePlayback() {
    if (!isPlaying) return;
    isPlaying = false;
    send(ExportPlaybackEvent::playing(false));
  }

  void fail() {
    stop();
    ready = false;
    pending.reset();
    picture.setSource(nullptr);
    send(ExportPlaybackEvent::failed());
  }

  void readied(double seconds) {
    ready = true;
    length = seconds;
    if (!pending) return;
    const auto request = *std::exchange(pending, std::nullopt);
    if (const auto* show = std::get_if<ExportShowRequest>(&request)) {
      owner.show(show->time);
    } else {
      const auto& play = std::get<ExportPlayRequest>(request);
      owner.play(play.from, play.to);
    }
  }

  // The player plays on past any end, so the end of a stretch is kept here. At the movie's end the player
  // pauses itself and tells the movie's length.
  void timeTold(double seconds) {
    if (!isPlaying) return;
    if (seconds >= endAt || (length > 0 && seconds >= length)) {
      stop();
      return;
    }
    send(ExportPlaybackEvent::time(ExportTime(std::llround(seconds * 1000), 1000)));
  }

  void stillShown(const ExportTime& time, const QImage& image) {
    if (isPlaying || still != time) return;
    shownStill.set(image);
    picture.setSource(&shownStill);
  }

  MoviePlayer::Handlers handlers() {
    MoviePlayer::Handlers handlers;
    handlers.ready = [this](double seconds) { readied(seconds); };
    handlers.failed = [this] { fail(); };
    handlers.time = [this](double seconds) { timeTold(seconds); };
    handlers.pictured = [this] {
      if (isPlaying) picture.redraw();
    };
    return handlers;
  }
};

LiveExportPlayer::LiveExportPlayer(std::shared_ptr<ExportMovieListings> listings)
    : state_(std::make_unique<State>(*this, std::move(listings))) {}

LiveExportPlayer::~LiveExportPlayer() { unload(); }

void LiveExportPlayer::load(const std::filesystem::path& file) {
  unload();
  State& state = *state_;
  if (!file.is_absolute()) {
    state.send(ExportPlaybackEvent::failed());
    return;
  }
  state.player = std::make_unique<MoviePlayer>(file, state.handlers());
  state.stills = std::make_unique<ExportStillFrames>(
      state.listings, file, [&state](const ExportTime& time, const QImage& image) { state.stillShown(time, image); });
}

void LiveExportPlayer::show(const ExportTime& time) {
  State& state = *state_;
  if (!state.player) return;
  state.stop();
  if (state.ready) {
    state.pending.reset();
    // The player is not sought here: a playback sets its own start, and a person scrubbing would
    // queue a seek in it at every step.
    state.still = time;
    state.stills->ask(time);
  } else {
    state.pending = ExportShowRequest{time};
  }
}

void LiveExportPlayer::play(const ExportTime& from, const ExportTime& to) {
  State& state = *state_;
  if (!state.player) return;
  if (!state.ready) {
    state.pending = ExportPlayRequest{from, to};
    return;
  }
  // Not paused on the way: the player would take the pause after the play asked here.
  state.leavePlayback();
  state.still.reset();
  state.endAt = exportSeconds(to);
  state.isPlaying = true;
  state.picture.setSource(state.player.get());
  state.player->seek(exportSeconds(from));
  state.player->play();
}

void LiveExportPlayer::pause() { state_->stop(); }

void LiveExportPlayer::unload() {
  State& state = *state_;
  state.picture.setSource(nullptr);
  state.shownStill.set({});
  state.player.reset();
  state.stills.reset();
  state.still.reset();
  state.pending.reset();
  state.isPlaying = false;
  state.ready = false;
  state.length = 0;
}

MoviePicture* LiveExportPlayer::makePictureLayer() { return &state_->picture; }

}  // namespace quorvel
