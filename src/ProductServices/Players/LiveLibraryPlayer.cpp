#include "ProductServices/Players/LiveLibraryPlayer.h"

#include <QAudioOutput>
#include <QFile>
#include <QMediaPlayer>
#include <QTimer>
#include <QVideoSink>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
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
  // The movie, opened again for a seek while it rests.
  std::filesystem::path source;
  // A seek asked for before the movie was (re)loaded: the place it shows once loaded. Until then the
  // player's own positions are no place anyone asked for, and are not told.
  std::optional<double> pendingSeek;
  // Play was asked for while the movie was (re)loaded.
  bool playWhenLoaded = false;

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
    }
    if (const std::optional<double> seek = std::exchange(pendingSeek, std::nullopt)) {
      seekNow(*seek);
      // A movie opened afresh stands at 0 already, and Qt tells no move to where it stands.
      tellTime();
    }
    // Qt's player hands over the picture at its position, and at each later seek, only while paused:
    // stopped, as a movie opens, it leaves the picture empty until played; played straight from there,
    // it plays the sound but shows no picture.
    if (player->mediaStatus() == QMediaPlayer::LoadedMedia && player->playbackState() == QMediaPlayer::StoppedState) {
      player->pause();
      if (std::exchange(playWhenLoaded, false)) player->play();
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

  void seekNow(double seconds) { player->setPosition(std::llround(std::max(0.0, seconds) * 1000)); }

  // Qt's player (its FFmpeg back end) keeps a movie played to its end in a state no seek recovers from
  // for sure: its decoders still hold the end, so that a seek there may be answered by a second, late
  // end, which tells the end's position again after the sought one and leaves the player ended, and
  // the next play then starts from the beginning. Its stop, and the stop that opening another source
  // makes, seek those same decoders. Paused, it moves its clock at a seek but hands over the picture
  // there only when the movie has no sound: with a sound track the last picture stays until played, and
  // a play and pause at once shows the place sought only now and then. A new player has new decoders
  // and shows the place a seek asked for before it loaded; the seek waits for it as a seek before the
  // first load does, and the last picture stays until the one sought replaces it.
  void reopen(double seconds) {
    pendingSeek = seconds;
    letPlayerGo();
    open();
  }

  void open() {
    file = openPlayerSource(source);
    if (!file) {
      fail();
      return;
    }
    player = std::make_unique<QMediaPlayer>();
    sound = playbackSound();
    if (sound) player->setAudioOutput(sound.get());
    player->setVideoSink(&sink);
    QMediaPlayer* opened = player.get();
    QObject::connect(opened, &QMediaPlayer::mediaStatusChanged, opened, [this] { statusChanged(); });
    QObject::connect(opened, &QMediaPlayer::durationChanged, opened, [this] { statusChanged(); });
    QObject::connect(opened, &QMediaPlayer::errorOccurred, opened, [this] { fail(); });
    QObject::connect(opened, &QMediaPlayer::playbackStateChanged, opened, [this] { playingChanged(); });
    // Jumps while not playing (seeks) are told at once; while playing the ticks tell the position. The
    // end told with the stop is where an ended movie stands: Qt's player keeps telling the last reading
    // of its clock, short of the end, and may tell the end once more.
    QObject::connect(opened, &QMediaPlayer::positionChanged, opened, [this] {
      if (!isPlaying && !pendingSeek && player->mediaStatus() != QMediaPlayer::EndOfMedia) tellTime();
    });
    setPlayerSource(*opened, *file, source);
  }

  // Without a word to anyone, and without touching the picture shown.
  void letPlayerGo() {
    if (player) {
      QObject::disconnect(player.get(), nullptr, nullptr, nullptr);
      player->setVideoSink(nullptr);
    }
    player.reset();
    file.reset();
    sound.reset();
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
  state_->source = file;
  state_->open();
}

void LiveLibraryPlayer::play() {
  State& state = *state_;
  if (!state.player) return;
  // Qt's player would play a loading movie from its start, whatever seek waits for it, and an ended one
  // from its start on the decoders that still hold the end.
  if (state.player->mediaStatus() == QMediaPlayer::EndOfMedia) {
    state.reopen(0);
    state.playWhenLoaded = true;
  } else if (state.player->mediaStatus() == QMediaPlayer::LoadingMedia) {
    state.playWhenLoaded = true;
  } else {
    state.player->play();
  }
}

void LiveLibraryPlayer::pause() {
  State& state = *state_;
  if (!state.player) return;
  if (state.player->mediaStatus() == QMediaPlayer::LoadingMedia) {
    state.playWhenLoaded = false;
  } else {
    state.player->pause();
  }
}

void LiveLibraryPlayer::seek(double seconds) {
  State& state = *state_;
  if (!state.player || !std::isfinite(seconds)) return;
  if (!state.ready() || state.standing == LibraryPlaybackEvent::failed()) {
    state.pendingSeek = seconds;
  } else if (state.player->playbackState() == QMediaPlayer::PlayingState) {
    state.seekNow(seconds);
  } else {
    state.reopen(seconds);
  }
}

void LiveLibraryPlayer::unload() {
  State& state = *state_;
  state.ticks.stop();
  if (state.player) {
    QObject::disconnect(state.player.get(), nullptr, nullptr, nullptr);
    // Stopped, Qt's player empties the picture.
    state.player->stop();
  }
  state.letPlayerGo();
  state.standing.reset();
  state.isPlaying = false;
  state.pendingSeek.reset();
  state.playWhenLoaded = false;
  state.source.clear();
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
