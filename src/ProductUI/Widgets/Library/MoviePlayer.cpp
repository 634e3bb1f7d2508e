#include "ProductUI/Widgets/Library/MoviePlayer.h"

#include <fmt/format.h>
#include <mpv/client.h>
#include <mpv/render.h>
#include <spdlog/logger.h>

#include <QCoreApplication>
#include <QObject>
#include <algorithm>
#include <array>
#include <atomic>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "MovieFiles/MovieColourTags.h"
#include "MovieFiles/RecordedColours.h"
#include "ProductUI/Widgets/Library/MovieLogLine.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Files/UntrustedFile.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {
namespace {

constexpr std::string_view movieLogCategory = "Player";

enum MovieProperty : std::uint64_t {
  movieEnd = 1,
  moviePause,
  movieTime,
  movieLength,
  movieWidth,
  movieHeight,
};

std::atomic<void (*)()> movieLogRouting{nullptr};

void routeMovieLog() {
  if (void (*route)() = movieLogRouting.load()) route();
}

// Players whose MoviePlayer is gone and whose ending still runs.
std::atomic<int> moviePlayersEnding{0};

// A process that ends through exit() lets the endings finish first, so that no player is torn apart by the
// process's end halfway through. The application ends through quick_exit(), which never waits for them.
void awaitMovieEndings() {
  for (int left = moviePlayersEnding.load(); left != 0; left = moviePlayersEnding.load()) {
    moviePlayersEnding.wait(left);
  }
}

// libmpv hands FFmpeg's log to the first of its handles that is made, and back to FFmpeg's own printing on
// standard error when that one ends, whichever others live on. A handle made for nothing else and kept
// for the process's life holds it, so that players are made and ended on threads of their own while the
// application keeps the log. Never initialised, it is mpv's core thread asleep and a few structures.
std::mutex movieLogHolderLock;
mpv_handle* movieLogHolder = nullptr;

bool holdMovieLog() {
  {
    const std::lock_guard guard(movieLogHolderLock);
    if (movieLogHolder != nullptr) return true;
    movieLogHolder = mpv_create();
    if (movieLogHolder == nullptr) return false;
  }
  routeMovieLog();
  std::atexit(awaitMovieEndings);
  return true;
}

// libmpv starts only under the C number locale (C.UTF-8 included), and says why on standard error alone.
std::string movieStartRefusal() {
  const char* locale = std::setlocale(LC_NUMERIC, nullptr);
  const std::string_view numbers = locale != nullptr ? locale : "C";
  if (numbers == "C" || numbers.starts_with("C.")) return "the player library cannot start";
  return fmt::format("the player library cannot start under the number locale {}", numbers);
}

// A movie from a library folder is untrusted: the player reads nothing beside it (no configuration,
// scripts, playlists, references, subtitles or sound files found by its name) and nothing in it but its
// picture and sound (no subtitle track, no font attached), and answers no keys. It decodes in software,
// so nothing probes for hardware the computer lacks. Without a sound server the movie plays silent.
constexpr std::array<std::pair<const char*, const char*>, 26> movieOptions = {{
    {"config", "no"},
    {"load-scripts", "no"},
    {"load-stats-overlay", "no"},
    {"load-osd-console", "no"},
    {"load-auto-profiles", "no"},
    {"ytdl", "no"},
    {"osc", "no"},
    {"osd-level", "0"},
    {"terminal", "no"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"load-unsafe-playlists", "no"},
    {"access-references", "no"},
    {"sub-auto", "no"},
    {"sid", "no"},
    {"embeddedfonts", "no"},
    {"audio-file-auto", "no"},
    {"cover-art-auto", "no"},
    {"resume-playback", "no"},
    {"save-position-on-quit", "no"},
    {"vo", "libmpv"},
    {"ao", "pulse,null"},
    {"hwdec", "no"},
    {"keep-open", "yes"},
    {"hr-seek", "yes"},
    {"idle", "yes"},
}};

// The colours of a movie coloured as recorded, which the player would guess otherwise: untagged high
// definition as BT.709, and a BT.601 primaries tag converted, which turns red orange-ish.
constexpr const char* recordedColours = "format:colormatrix=bt.601:colorlevels=limited:primaries=bt.709";

spdlog::level::level_enum movieLogLevel(mpv_log_level level) {
  switch (level) {
    case MPV_LOG_LEVEL_FATAL:
      return spdlog::level::critical;
    case MPV_LOG_LEVEL_ERROR:
      return spdlog::level::err;
    case MPV_LOG_LEVEL_WARN:
      return spdlog::level::warn;
    case MPV_LOG_LEVEL_INFO:
      return spdlog::level::info;
    case MPV_LOG_LEVEL_V:
      return spdlog::level::trace;
    default:
      return spdlog::level::debug;
  }
}

// A seek lands on the picture shown at the place sought, which may start a hair before it (up to 5 ms, or
// a time read from the file as just under a whole second).
constexpr double movieLandingSlack = 0.01;

}  // namespace

struct MoviePlayer::State {
  // What the player's threads reach: a call posted to the main thread at most once until it ran.
  struct Calls {
    std::mutex lock;
    // Null once the player goes; cleared under the lock before it does.
    QObject* receiver = nullptr;
    State* state = nullptr;
    std::atomic<bool> eventsPosted = false;
    std::atomic<bool> picturePosted = false;
  };

  // What the player's own thread makes and ends, in that order; the main thread reaches the handles only
  // once they are handed over, and never after it gave them back for ending.
  struct Made {
    Calls calls;
    // The movie's file, read by the player for its life.
    std::optional<FileDescriptor> file;
    mpv_handle* handle = nullptr;
    mpv_render_context* render = nullptr;
  };

  Handlers handlers;
  QObject receiver;
  std::shared_ptr<Made> made = std::make_shared<Made>();
  // Making mpv's handle, and ending it, may each take tens of milliseconds, and for ever on a file that
  // does not answer.
  std::shared_ptr<SerialExecutor> worker = std::make_shared<SerialExecutor>("Movie player");
  Calls& calls = made->calls;
  mpv_handle* handle = nullptr;
  mpv_render_context* render = nullptr;
  bool loaded = false;
  bool told = false;
  bool failed = false;
  bool paused = true;
  bool ended = false;
  bool pictured = false;
  // Whether the picture offered last was drawn.
  bool drawn = false;
  std::optional<double> pendingSeek;
  // A play or a pause asked before the player was made.
  std::optional<bool> pendingPause;
  // The place of the seek asked last, until the player tells it: what it tells before is older.
  std::optional<double> seeking;
  // The place sought last, until the play passes it: the clock reads it while the picture shown is the
  // one at that place.
  std::optional<double> sought;
  // The fall-back to no sound output was logged.
  bool toldSilent = false;
  // Where the clock stands, once the player told it.
  std::optional<double> position;
  std::optional<double> length;
  std::int64_t width = 0;
  std::int64_t height = 0;
  // Dropped with the player: a handler may end it.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);

  // Called on the player's threads: `take` runs on the main thread, once for any number of calls before it.
  template <std::atomic<bool> Calls::*posted, void (State::*take)()>
  static void waiting(void* data) {
    auto* calls = static_cast<Calls*>(data);
    if ((calls->*posted).exchange(true)) return;
    const std::lock_guard guard(calls->lock);
    if (calls->receiver == nullptr) return;
    QMetaObject::invokeMethod(
        calls->receiver, [state = calls->state] { (state->*take)(); }, Qt::QueuedConnection);
  }

  // Posted to the main thread unless the player is gone.
  template <class Call>
  static void post(Calls& calls, Call call) {
    const std::lock_guard guard(calls.lock);
    if (calls.receiver == nullptr) return;
    QMetaObject::invokeMethod(
        calls.receiver, [state = calls.state, call = std::move(call)] { call(*state); }, Qt::QueuedConnection);
  }

  // On the player's thread; false once the cause is logged.
  static bool start(Made& made, const std::filesystem::path& path, bool playing, const std::string& client) {
    const auto log = QuorvelCore::logger(movieLogCategory);
    Expected<FileDescriptor, PosixError> opened = UntrustedFile::open(path);
    if (!opened) {
      log->error("the player cannot open {} (errno {}): {}", path.filename().string(), opened.error().errorNumber,
                 opened.error().reason());
      return false;
    }
    made.file.emplace(std::move(*opened));
    if (!holdMovieLog() || (made.handle = mpv_create()) == nullptr) {
      log->error(movieStartRefusal());
      return false;
    }
    mpv_handle* handle = made.handle;
    for (const auto& [name, value] : movieOptions) {
      if (const int refused = mpv_set_option_string(handle, name, value); refused < 0) {
        log->error("the player refused its option {}={}: {}", name, value, mpv_error_string(refused));
        return false;
      }
    }
    // Chosen before the player starts, so that its first picture has the colours of the rest.
    if (colouredAsRecorded(readMovieColourTags(made.file->get()))) mpv_set_option_string(handle, "vf", recordedColours);
    mpv_set_option_string(handle, "pause", playing ? "no" : "yes");
    if (!client.empty()) mpv_set_option_string(handle, "audio-client-name", client.c_str());
    if (const int refused = mpv_initialize(handle); refused < 0) {
      log->error("the player cannot start: {}", mpv_error_string(refused));
      return false;
    }
    // The player's own notes of what it does come where its category logs everything.
    const bool notes = log->should_log(spdlog::level::trace);
    mpv_request_log_messages(handle, notes ? "v" : "info");
    char api[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, api}, {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (const int refused = mpv_render_context_create(&made.render, handle, params); refused < 0) {
      made.render = nullptr;
      log->error("the player cannot make its picture output: {}", mpv_error_string(refused));
      return false;
    }
    // Changes made at once come in this order: the end, which mpv pauses at, before the pause, and a
    // play or a pause before the time it starts or stops at.
    mpv_observe_property(handle, movieEnd, "eof-reached", MPV_FORMAT_FLAG);
    mpv_observe_property(handle, moviePause, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(handle, movieTime, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(handle, movieLength, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(handle, movieWidth, "dwidth", MPV_FORMAT_INT64);
    mpv_observe_property(handle, movieHeight, "dheight", MPV_FORMAT_INT64);
    mpv_set_wakeup_callback(handle, &State::waiting<&Calls::eventsPosted, &State::takeEvents>, &made.calls);
    mpv_render_context_set_update_callback(made.render, &State::waiting<&Calls::picturePosted, &State::takePicture>,
                                           &made.calls);
    const std::string source = fmt::format("fd://{}", made.file->get());
    const char* command[] = {"loadfile", source.c_str(), nullptr};
    if (const int refused = mpv_command_async(handle, 0, command); refused < 0) {
      log->error("the player cannot load its movie: {}", mpv_error_string(refused));
      return false;
    }
    return true;
  }

  // On the player's thread, after `start`, whatever it came to.
  static void end(Made& made) {
    // The render context goes first: it holds the player's video output.
    if (made.render != nullptr) mpv_render_context_free(made.render);
    made.render = nullptr;
    if (made.handle != nullptr) mpv_terminate_destroy(made.handle);
    made.handle = nullptr;
    made.file.reset();
  }

  // On the main thread, once the player's thread has made the player.
  void takeMade(mpv_handle* madeHandle, mpv_render_context* madeRender) {
    handle = madeHandle;
    render = madeRender;
    if (const std::optional<bool> pause = std::exchange(pendingPause, std::nullopt)) setPaused(*pause);
    // What the player told before it was handed over.
    const std::weak_ptr<bool> living = alive;
    takeEvents();
    if (!living.expired()) takePicture();
  }

  // The player's thread ends what it made, in its own time.
  void stop() {
    {
      const std::lock_guard guard(calls.lock);
      calls.receiver = nullptr;
    }
    handle = nullptr;
    render = nullptr;
    ++moviePlayersEnding;
    SerialExecutor& queue = *worker;
    // The thread's last job holds the last reference to it, and lets it go when done.
    queue.async([made = made, thread = std::move(worker)] {
      end(*made);
      --moviePlayersEnding;
      moviePlayersEnding.notify_all();
    });
  }

  void fail() {
    if (failed) return;
    failed = true;
    if (handlers.failed) handlers.failed();
  }

  void seekNow(double seconds) {
    // A seek to the end ends a play there at once, as playing out does: the player's own pause at its end
    // waits until its sound has drained, which a busy machine can put off for many seconds.
    if (length && seconds >= *length) setPaused(true);
    const std::string at = fmt::format("{:.6f}", seconds);
    const char* command[] = {"seek", at.c_str(), "absolute+exact", nullptr};
    mpv_command_async(handle, 0, command);
    seeking = seconds;
    sought = seconds;
    // Whatever the player still says of the end it left.
    ended = false;
  }

  void setPaused(bool pause) {
    int flag = pause ? 1 : 0;
    mpv_set_property_async(handle, 0, "pause", MPV_FORMAT_FLAG, &flag);
  }

  void tellReady() {
    if (told || !loaded) return;
    told = true;
    const std::weak_ptr<bool> living = alive;
    if (handlers.ready) handlers.ready(length.value_or(0));
    // The clock may have taken its place before the length came (a seek kept until the movie opened,
    // taken at once): told now, unless the handler has ended the player or moved the clock again.
    if (living.expired() || !position || seeking || ended || !handlers.time) return;
    handlers.time(*position);
  }

  void takeEvents() {
    calls.eventsPosted = false;
    const std::weak_ptr<bool> living = alive;
    while (!living.expired() && handle != nullptr) {
      const mpv_event* event = mpv_wait_event(handle, 0);
      if (event->event_id == MPV_EVENT_NONE) break;
      take(*event);
    }
  }

  void takePicture() {
    calls.picturePosted = false;
    if (render == nullptr) return;
    const bool offered = (mpv_render_context_update(render) & MPV_RENDER_UPDATE_FRAME) != 0;
    // Told of an update with no picture offered, once the movie is open, the player has given up waiting
    // for the picture to be drawn (200 ms; a busy machine holds this thread longer) and made it its current
    // one, which it never offers again: drawn all the same, or a paused movie would keep the picture from
    // before a seek on screen for good.
    if (!offered && !loaded) return;
    pictured = true;
    drawn = false;
    const std::weak_ptr<bool> living = alive;
    if (handlers.pictured) handlers.pictured();
    // The player's video thread waits for each picture it offers to be taken, a fifth of a second at
    // most: one nobody drew is taken unseen, and stays the picture drawn next.
    if (!living.expired() && !drawn) skipPicture();
  }

  void skipPicture() {
    int skip = 1;
    int noWait = 0;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
                                 {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &noWait},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    mpv_render_context_render(render, params);
  }

  void take(const mpv_event& event) {
    switch (event.event_id) {
      case MPV_EVENT_LOG_MESSAGE:
        logged(*static_cast<const mpv_event_log_message*>(event.data));
        break;
      case MPV_EVENT_FILE_LOADED:
        loaded = true;
        if (const std::optional<double> seek = std::exchange(pendingSeek, std::nullopt)) seekNow(*seek);
        if (length) tellReady();
        break;
      case MPV_EVENT_PLAYBACK_RESTART:
        seeking.reset();
        tellReady();
        break;
      case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event.data);
        if (end->reason == MPV_END_FILE_REASON_ERROR) {
          QuorvelCore::logger(movieLogCategory)
              ->error("the player cannot play a movie: {}", mpv_error_string(end->error));
          fail();
        }
        break;
      }
      case MPV_EVENT_PROPERTY_CHANGE:
        changed(event.reply_userdata, *static_cast<const mpv_event_property*>(event.data));
        break;
      default:
        break;
    }
  }

  void logged(const mpv_event_log_message& message) {
    const std::optional<MovieLogLine> line = movieLogLine(movieLogLevel(message.log_level), message.text);
    if (!line) return;
    const std::string_view prefix(message.prefix);
    QuorvelCore::logger(movieLogCategory)->log(line->level, "{}: {}", prefix, line->text);
    // The player falls back to no sound output without a word above info when no sound server answers.
    if (!toldSilent && prefix == "cplayer" && line->text.starts_with("AO: [null]")) {
      toldSilent = true;
      QuorvelCore::logger(movieLogCategory)
          ->warn("sound is unavailable (no sound server answered): the movie plays silent");
    }
  }

  void changed(std::uint64_t property, const mpv_event_property& value) {
    const bool known = value.format != MPV_FORMAT_NONE && value.data != nullptr;
    switch (property) {
      case movieTime: {
        if (!known) break;
        double seconds = std::max(0.0, *static_cast<double*>(value.data));
        // The player puts its clock at the place sought as soon as it takes the seek.
        if (seeking && std::abs(seconds - *seeking) > 1e-6) break;
        seeking.reset();
        if (sought && seconds <= *sought && *sought - seconds < movieLandingSlack) {
          seconds = *sought;
        } else {
          sought.reset();
        }
        position = seconds;
        if (told && !ended && handlers.time) handlers.time(seconds);
        break;
      }
      case moviePause: {
        const bool now = known && *static_cast<int*>(value.data) != 0;
        if (now == paused) break;
        paused = now;
        if (handlers.playing) handlers.playing(!now);
        break;
      }
      case movieEnd: {
        const bool now = known && *static_cast<int*>(value.data) != 0;
        if (now == ended) break;
        ended = now;
        // The end ends a play, however it was reached: the player may put its own pause off (above).
        if (ended && !paused) setPaused(true);
        // An ended movie stands at its end, whatever the last picture's time.
        if (ended && told && length && handlers.time) handlers.time(*length);
        break;
      }
      case movieLength:
        if (known && std::isfinite(*static_cast<double*>(value.data))) {
          length = std::max(0.0, *static_cast<double*>(value.data));
          tellReady();
        }
        break;
      case movieWidth:
      case movieHeight: {
        (property == movieWidth ? width : height) = known ? *static_cast<std::int64_t*>(value.data) : 0;
        // The picture may have come before its size was told, and a paused movie makes no other.
        if (pictured && handlers.pictured) handlers.pictured();
        break;
      }
      default:
        break;
    }
  }
};

MoviePlayer::MoviePlayer(const std::filesystem::path& file, Handlers handlers, bool playing)
    : state_(std::make_unique<State>()) {
  State& state = *state_;
  state.handlers = std::move(handlers);
  state.paused = !playing;
  {
    const std::lock_guard guard(state.calls.lock);
    state.calls.receiver = &state.receiver;
    state.calls.state = &state;
  }
  state.worker->async([made = state.made, file, playing,
                       client = QCoreApplication::applicationName().toStdString()] {
    if (State::start(*made, file, playing, client)) {
      State::post(made->calls, [handle = made->handle, render = made->render](State& state) {
        state.takeMade(handle, render);
      });
      return;
    }
    State::end(*made);
    State::post(made->calls, [](State& state) { state.fail(); });
  });
}

MoviePlayer::~MoviePlayer() {
  *state_->alive = false;
  state_->alive.reset();
  state_->stop();
}

void MoviePlayer::play() {
  State& state = *state_;
  if (state.failed) return;
  if (state.handle == nullptr) {
    state.pendingPause = false;
    return;
  }
  if (state.ended) state.seekNow(0);
  state.setPaused(false);
}

void MoviePlayer::pause() {
  State& state = *state_;
  if (state.failed) return;
  if (state.handle == nullptr) {
    state.pendingPause = true;
    return;
  }
  state.setPaused(true);
}

void MoviePlayer::seek(double seconds) {
  State& state = *state_;
  if (state.failed || !std::isfinite(seconds)) return;
  seconds = std::max(0.0, seconds);
  if (state.loaded) {
    state.seekNow(seconds);
  } else {
    state.pendingSeek = seconds;
  }
}

QSize MoviePlayer::pictureSize() const {
  const State& state = *state_;
  if (!state.pictured || state.width <= 0 || state.height <= 0) return {};
  return {static_cast<int>(state.width), static_cast<int>(state.height)};
}

bool MoviePlayer::draw(QImage& canvas) {
  State& state = *state_;
  if (state.render == nullptr || !state.pictured) return false;
  int size[2] = {canvas.width(), canvas.height()};
  std::size_t stride = static_cast<std::size_t>(canvas.bytesPerLine());
  // QImage's RGB32 is B, G, R, X in memory on this little-endian machine.
  char format[] = "bgr0";
  // Drawn now, without waiting for the picture's time: the picture is the one last made ready.
  int noWait = 0;
  mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                               {MPV_RENDER_PARAM_SW_FORMAT, format},
                               {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                               {MPV_RENDER_PARAM_SW_POINTER, canvas.bits()},
                               {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &noWait},
                               {MPV_RENDER_PARAM_INVALID, nullptr}};
  if (mpv_render_context_render(state.render, params) < 0) return false;
  state.drawn = true;
  return true;
}

void MoviePlayer::setLogRouting(void (*route)()) { movieLogRouting = route; }

int MoviePlayer::ending() { return moviePlayersEnding.load(); }

}  // namespace quorvel
