#include "ProductServices/Players/LiveExportPlayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QTimer>
#include <QImage>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include "ProductServices/Players/ExportStillFrames.h"
#include "ProductServices/ProductServicesModule.h"
#include "QuorvelCore/Product/Logging.h"
#include "ProductUI/Widgets/Library/PlaybackSound.h"
#include "ProductUI/Widgets/Library/PlayerSource.h"

namespace quorvel {
namespace {

// How often the position is told while playing: a frame at 30 per second.
constexpr int exportTimeIntervalMilliseconds = 33;

// The millisecond of a time, rounded half up, never below 0 and held within the 64-bit range.
qint64 exportMilliseconds(const ExportTime& time) {
  if (time.value <= 0) return 0;
  // A time read from a file may carry a timescale of 0.
  const std::int64_t scale = std::max<std::int32_t>(time.timescale, 1);
  const std::int64_t whole = time.value / scale;
  const std::int64_t rest = time.value % scale;
  if (whole >= std::numeric_limits<qint64>::max() / 1000 - 1) return std::numeric_limits<qint64>::max();
  return whole * 1000 + (rest * 1000 + scale / 2) / scale;
}

// A still picture as a frame for the sink; none when the picture is empty or cannot be mapped.
QVideoFrame exportStillFrame(const QImage& picture) {
  if (picture.isNull()) return {};
  const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
  QVideoFrame frame(QVideoFrameFormat(pixels.size(), QVideoFrameFormat::Format_BGRX8888));
  if (!frame.map(QVideoFrame::WriteOnly)) return {};
  const qsizetype rowBytes = std::min<qsizetype>(pixels.bytesPerLine(), frame.bytesPerLine(0));
  for (int row = 0; row < pixels.height(); ++row) {
    std::memcpy(frame.bits(0) + qsizetype(row) * frame.bytesPerLine(0), pixels.constScanLine(row), rowBytes);
  }
  frame.unmap();
  return frame;
}

struct ExportShowRequest {
  ExportTime time;
};
struct ExportPlayRequest {
  ExportTime from;
  ExportTime to;
};

}  // namespace

struct LiveExportPlayer::State {
  LiveExportPlayer& owner;
  const std::shared_ptr<ExportMovieListings> listings;
  // The sink the window paints. Qt's player draws into `played`, whose frames pass on only while
  // playing; shown frames come from `stills`, the newest asked one alone reaching the sink. Made at the
  // first load: a sink starts the media backend, which writes into the person's cache folder.
  std::unique_ptr<QVideoSink> sink;
  std::unique_ptr<QVideoSink> played;
  std::unique_ptr<ExportStillFrames> stills;
  std::optional<ExportTime> still;
  QTimer ticks;
  // The movie, read by the player.
  std::unique_ptr<QFile> file;
  std::unique_ptr<QMediaPlayer> player;
  std::unique_ptr<QAudioOutput> sound;
  bool isPlaying = false;
  bool failed = false;
  qint64 endAt = 0;
  std::optional<std::variant<ExportShowRequest, ExportPlayRequest>> pending;

  void send(const ExportPlaybackEvent& event) const {
    if (owner.onEvent) owner.onEvent(event);
  }

  bool ready() const {
    const QMediaPlayer::MediaStatus status = player->mediaStatus();
    return !failed && (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia ||
                       status == QMediaPlayer::BufferingMedia || status == QMediaPlayer::EndOfMedia);
  }

  void stop() {
    if (player) player->pause();
    ticks.stop();
    if (!isPlaying) return;
    isPlaying = false;
    send(ExportPlaybackEvent::playing(false));
  }

  void fail() {
    if (failed) return;
    failed = true;
    QuorvelCore::logger(ProductServicesModule::logCategory)
        ->error("the export window's player cannot show a recording: code {}", static_cast<int>(player->error()));
    stop();
    send(ExportPlaybackEvent::failed());
  }

  void statusChanged() {
    if (!player) return;
    if (player->mediaStatus() == QMediaPlayer::InvalidMedia) {
      fail();
      return;
    }
    if (isPlaying && player->mediaStatus() == QMediaPlayer::EndOfMedia) {
      stop();
      return;
    }
    if (!ready() || !pending) return;
    const auto request = *std::exchange(pending, std::nullopt);
    if (const auto* show = std::get_if<ExportShowRequest>(&request)) {
      owner.show(show->time);
    } else {
      const auto& play = std::get<ExportPlayRequest>(request);
      owner.play(play.from, play.to);
    }
  }

  // Qt plays on past any end, so the end of a stretch is kept here.
  void positionChanged(qint64 position) {
    if (!isPlaying || position < endAt) return;
    player->pause();
    player->setPosition(endAt);
    stop();
  }

  void stillShown(const ExportTime& time, const QImage& picture) {
    if (isPlaying || still != time || !sink) return;
    sink->setVideoFrame(exportStillFrame(picture));
  }

  void playedFrame(const QVideoFrame& frame) {
    if (isPlaying && sink) sink->setVideoFrame(frame);
  }

  void tick() const {
    if (isPlaying) send(ExportPlaybackEvent::time(ExportTime(player->position(), 1000)));
  }
};

LiveExportPlayer::LiveExportPlayer(std::shared_ptr<ExportMovieListings> listings)
    : state_(std::make_unique<State>(*this, std::move(listings))) {
  state_->ticks.setInterval(exportTimeIntervalMilliseconds);
  QObject::connect(&state_->ticks, &QTimer::timeout, [state = state_.get()] { state->tick(); });
}

LiveExportPlayer::~LiveExportPlayer() { unload(); }

void LiveExportPlayer::load(const std::filesystem::path& file) {
  unload();
  State& state = *state_;
  state.file = openPlayerSource(file);
  if (!state.file) {
    state.send(ExportPlaybackEvent::failed());
    return;
  }
  state.player = std::make_unique<QMediaPlayer>();
  state.sound = playbackSound();
  if (state.sound) state.player->setAudioOutput(state.sound.get());
  if (!state.played) {
    state.played = std::make_unique<QVideoSink>();
    QObject::connect(state.played.get(), &QVideoSink::videoFrameChanged,
                     [&state](const QVideoFrame& frame) { state.playedFrame(frame); });
  }
  state.player->setVideoSink(state.played.get());
  state.stills = std::make_unique<ExportStillFrames>(
      state.listings, file,
      [&state](const ExportTime& time, const QImage& picture) { state.stillShown(time, picture); });
  QMediaPlayer* player = state.player.get();
  QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player, [&state] { state.statusChanged(); });
  QObject::connect(player, &QMediaPlayer::errorOccurred, player, [&state] { state.fail(); });
  QObject::connect(player, &QMediaPlayer::positionChanged, player,
                   [&state](qint64 position) { state.positionChanged(position); });
  QObject::connect(player, &QMediaPlayer::playbackStateChanged, player, [&state](QMediaPlayer::PlaybackState now) {
    if (now == QMediaPlayer::StoppedState) state.stop();
  });
  setPlayerSource(*player, *state.file, file);
}

void LiveExportPlayer::show(const ExportTime& time) {
  State& state = *state_;
  if (!state.player) return;
  state.stop();
  if (state.ready()) {
    state.pending.reset();
    // Qt's player is not sought here: a playback sets its own start, and a person scrubbing would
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
  if (!state.ready()) {
    state.pending = ExportPlayRequest{from, to};
    return;
  }
  state.stop();
  state.still.reset();
  state.endAt = exportMilliseconds(to);
  state.isPlaying = true;
  state.player->setPosition(exportMilliseconds(from));
  state.ticks.start();
  state.player->play();
}

void LiveExportPlayer::pause() { state_->stop(); }

void LiveExportPlayer::unload() {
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
  state.stills.reset();
  state.still.reset();
  state.pending.reset();
  state.isPlaying = false;
  state.failed = false;
  // A sink keeps the last frame it was given, a played one with the decoder's buffers behind it: kept
  // past the movie, they would stay with the window while it is closed.
  if (state.sink) state.sink->setVideoFrame(QVideoFrame());
  if (state.played) state.played->setVideoFrame(QVideoFrame());
}

QVideoSink* LiveExportPlayer::makePictureLayer() {
  State& state = *state_;
  if (!state.sink) state.sink = std::make_unique<QVideoSink>();
  return state.sink.get();
}

}  // namespace quorvel
