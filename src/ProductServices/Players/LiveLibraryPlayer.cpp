#include "ProductServices/Players/LiveLibraryPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "ProductUI/Widgets/Library/MoviePicture.h"
#include "ProductUI/Widgets/Library/MoviePlayer.h"

namespace quorvel {

struct LiveLibraryPlayer::State {
  using Feed = AsyncStream<LibraryPlaybackEvent>::Continuation;

  // The subscribers, shared with their streams' end handlers, which may run on any thread.
  struct Listeners {
    std::mutex lock;
    std::uint64_t nextKey = 0;
    std::map<std::uint64_t, Feed> feeds;
  };

  MoviePicture picture;
  std::unique_ptr<MoviePlayer> player;
  std::shared_ptr<Listeners> listeners = std::make_shared<Listeners>();
  std::optional<LibraryPlaybackEvent> standing;
  bool isPlaying = false;
  // The last time told, once one was.
  std::optional<double> told;

  void send(const LibraryPlaybackEvent& event) {
    std::vector<Feed> feeds;
    {
      const std::lock_guard guard(listeners->lock);
      for (const auto& [key, feed] : listeners->feeds) feeds.push_back(feed);
    }
    for (const Feed& feed : feeds) feed.yield(event);
  }

  void settle(const LibraryPlaybackEvent& event) {
    if (standing == event) return;
    standing = event;
    send(event);
  }

  MoviePlayer::Handlers handlers() {
    MoviePlayer::Handlers handlers;
    handlers.ready = [this](double seconds) { settle(LibraryPlaybackEvent::ready(seconds)); };
    handlers.failed = [this] {
      picture.setSource(nullptr);
      settle(LibraryPlaybackEvent::failed());
    };
    handlers.playing = [this](bool playing) {
      if (playing == isPlaying) return;
      isPlaying = playing;
      send(LibraryPlaybackEvent::playing(playing));
      // Where it stopped, after the stop; a play tells its own times from where it starts.
      if (!playing) send(LibraryPlaybackEvent::time(told.value_or(0)));
    };
    handlers.time = [this](double seconds) {
      // The place sought is told at the seek already.
      if (told == seconds) return;
      told = seconds;
      send(LibraryPlaybackEvent::time(seconds));
    };
    handlers.pictured = [this] { picture.redraw(); };
    return handlers;
  }
};

LiveLibraryPlayer::LiveLibraryPlayer() : state_(std::make_unique<State>()) {}

LiveLibraryPlayer::~LiveLibraryPlayer() {
  unload();
  const std::lock_guard guard(state_->listeners->lock);
  state_->listeners->feeds.clear();
}

void LiveLibraryPlayer::load(const std::filesystem::path& file) {
  unload();
  State& state = *state_;
  state.player = std::make_unique<MoviePlayer>(file, state.handlers());
  state.picture.setSource(state.player.get());
}

void LiveLibraryPlayer::play() {
  if (state_->player) state_->player->play();
}

void LiveLibraryPlayer::pause() {
  if (state_->player) state_->player->pause();
}

void LiveLibraryPlayer::seek(double seconds) {
  State& state = *state_;
  if (!state.player || !std::isfinite(seconds)) return;
  state.player->seek(seconds);
  // Told at once, behind whatever the subscribers have not read yet: a time told before the seek and read
  // after it would put their clock back, and a skip made then would count from there. Before the movie is
  // ready no time was told, and the place is told with the readiness.
  if (!state.standing || state.standing->kind != LibraryPlaybackEvent::Kind::ready) return;
  state.told = std::max(0.0, seconds);
  state.send(LibraryPlaybackEvent::time(*state.told));
}

void LiveLibraryPlayer::unload() {
  State& state = *state_;
  state.picture.setSource(nullptr);
  state.player.reset();
  state.standing.reset();
  state.isPlaying = false;
  state.told.reset();
}

AsyncStream<LibraryPlaybackEvent> LiveLibraryPlayer::events() {
  auto [stream, feed] = AsyncStream<LibraryPlaybackEvent>::make(StreamBuffering::unbounded());
  std::uint64_t key = 0;
  {
    const std::lock_guard guard(state_->listeners->lock);
    key = state_->listeners->nextKey++;
    state_->listeners->feeds.emplace(key, feed);
  }
  feed.setOnTermination([weakListeners = std::weak_ptr(state_->listeners), key](StreamTermination) {
    const std::shared_ptr<State::Listeners> listeners = weakListeners.lock();
    if (!listeners) return;
    // Dropped once the lock is released: the feed's end may run stream code of its own.
    decltype(State::Listeners::feeds)::node_type removed;
    const std::lock_guard guard(listeners->lock);
    removed = listeners->feeds.extract(key);
  });
  if (state_->standing) feed.yield(*state_->standing);
  return std::move(stream);
}

MoviePicture* LiveLibraryPlayer::makePictureLayer() { return &state_->picture; }

}  // namespace quorvel
