#include "ProductServices/Players/LiveLibraryPlayer.h"

#include <QAudioOutput>
#include <QFile>
#include <QMediaPlayer>
#include <QTimer>
#include <QVideoSink>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>
#include "ProductUI/Widgets/Library/PlaybackSound.h"
#include "ProductUI/Widgets/Library/PlayerSource.h"

namespace quorvel {
namespace {

// How often the position is told while playing.
constexpr int libraryTimeIntervalMilliseconds = 250;

}  // namespace

struct LiveLibraryPlayer::State {
  using Feed = AsyncStream<LibraryPlaybackEvent>::Continuation;

  // The subscribers, shared with their streams' end handlers, which may run on any thread.
  struct Listeners {
    std::mutex lock;
    std::uint64_t nextKey = 0;
    std::map<std::uint64_t, Feed> feeds;
  };

  QVideoSink sink;
  QTimer ticks;
  // The movie, read by the player.
  std::unique_ptr<QFile> file;
  std::unique_ptr<QMediaPlayer> player;
  std::unique_ptr<QAudioOutput> sound;
  std::shared_ptr<Listeners> listeners = std::make_shared<Listeners>();
  std::optional<LibraryPlaybackEvent> standing;
  bool isPlaying = false;
  std::optional<double> pendingSeek;
  // While a seek after the end stops the player first.
  bool rewinding = false;

  void send(const LibraryPlaybackEvent& event) {
    std::vector<Feed> told;
    {
      const std::lock_guard guard(listeners->lock);
      for (const auto& [key, feed] : listeners->feeds) told.push_back(feed);
    }
    for (const Feed& feed : told) feed.yield(event);
  }

  bool ready() const {
    const QMediaPlayer::MediaStatus status = player->mediaStatus();
    return status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia ||
           status == QMediaPlayer::BufferingMedia || status == QMediaPlayer::EndOfMedia;
  }

  void fail() {
    if (standing == LibraryPlaybackEvent::failed()) return;
    standing = LibraryPlaybackEvent::failed();
    send(*standing);
  }

  void statusChanged() {
    if (!player) return;
    if (player->mediaStatus() == QMediaPlayer::InvalidMedia) {
      fail();
      return;
    }
    if (!ready() || standing == LibraryPlaybackEvent::failed()) return;
    const double seconds = static_cast<double>(player->duration()) / 1000;
    const double duration = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    if (standing != LibraryPlaybackEvent::ready(duration)) {
      standing = LibraryPlaybackEvent::ready(duration);
      send(*standing);
      if (const std::optional<double> seek = std::exchange(pendingSeek, std::nullopt)) seekNow(*seek);
    }
    // Qt's player hands over the picture at its position, and at each later seek, only while paused:
    // stopped, as a movie opens or is stopped, it leaves the picture empty until played.
    if (player->mediaStatus() == QMediaPlayer::LoadedMedia && player->playbackState() == QMediaPlayer::StoppedState) {
      player->pause();
    }
  }

  void playingChanged() {
    const bool playing = player && player->playbackState() == QMediaPlayer::PlayingState;
    if (playing) {
      ticks.start();
    } else {
      ticks.stop();
    }
    if (playing == isPlaying) return;
    isPlaying = playing;
    send(LibraryPlaybackEvent::playing(playing));
    tellTime();
  }

  void tellTime() {
    if (player) send(LibraryPlaybackEvent::time(std::max<double>(0, static_cast<double>(player->position()) / 1000)));
  }

  void seekNow(double seconds) {
    // Qt's player, stopped at the movie's end, reads no more of it until stopped anew: a seek there moves
    // its clock but shows no picture. Stopped, it is loaded again, and paused (above) it shows each seek's
    // picture. The start the stop rewinds to on the way is no position anyone asked for.
    if (player->mediaStatus() == QMediaPlayer::EndOfMedia) {
      rewinding = true;
      player->stop();
      rewinding = false;
    }
    player->setPosition(std::llround(std::max(0.0, seconds) * 1000));
  }
};

LiveLibraryPlayer::LiveLibraryPlayer() : state_(std::make_unique<State>()) {
  state_->ticks.setInterval(libraryTimeIntervalMilliseconds);
  QObject::connect(&state_->ticks, &QTimer::timeout, [state = state_.get()] { state->tellTime(); });
}

LiveLibraryPlayer::~LiveLibraryPlayer() {
  unload();
  const std::lock_guard guard(state_->listeners->lock);
  state_->listeners->feeds.clear();
}

void LiveLibraryPlayer::load(const std::filesystem::path& file) {
  unload();
  State& state = *state_;
  state.file = openPlayerSource(file);
  if (!state.file) {
    state.fail();
    return;
  }
  state.player = std::make_unique<QMediaPlayer>();
  state.sound = playbackSound();
  if (state.sound) state.player->setAudioOutput(state.sound.get());
  state.player->setVideoSink(&state.sink);
  QMediaPlayer* player = state.player.get();
  QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player, [&state] { state.statusChanged(); });
  QObject::connect(player, &QMediaPlayer::durationChanged, player, [&state] { state.statusChanged(); });
  QObject::connect(player, &QMediaPlayer::errorOccurred, player, [&state] { state.fail(); });
  QObject::connect(player, &QMediaPlayer::playbackStateChanged, player, [&state] { state.playingChanged(); });
  // Jumps while not playing (seeks) are told at once; while playing the ticks tell the position.
  QObject::connect(player, &QMediaPlayer::positionChanged, player, [&state] {
    if (!state.isPlaying && !state.rewinding) state.tellTime();
  });
  setPlayerSource(*player, *state.file, file);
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
  if (state.ready() && state.standing != LibraryPlaybackEvent::failed()) {
    state.seekNow(seconds);
  } else {
    state.pendingSeek = seconds;
  }
}

void LiveLibraryPlayer::unload() {
  State& state = *state_;
  state.ticks.stop();
  if (state.player) {
    QObject::disconnect(state.player.get(), nullptr, nullptr, nullptr);
    state.player->stop();
    state.player->setVideoSink(nullptr);
  }
  state.player.reset();
  state.file.reset();
  state.sound.reset();
  state.standing.reset();
  state.isPlaying = false;
  state.pendingSeek.reset();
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

QVideoSink* LiveLibraryPlayer::makePictureLayer() { return &state_->sink; }

}  // namespace quorvel
