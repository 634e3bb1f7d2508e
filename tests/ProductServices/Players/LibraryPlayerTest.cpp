#include "ProductServices/Players/LiveLibraryPlayer.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <cstddef>
#include <algorithm>
#include <array>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "EventLoopWaits.h"
#include "Players/CountingMovie.h"
#include "Players/ShownIndex.h"
#include "Players/SinkTone.h"
#include "Export/Engine/ExportTestMovie.h"
#include "ProductUI/LibraryDetail/LibraryPlayerView.h"
#include "ProductUI/Widgets/Library/MoviePicture.h"
#include "Support/HangGuard.h"
#include "Support/OffscreenApplication.h"
#include "Support/OpenDescriptors.h"
#include "Support/Patience.h"
#include "Support/UnsafeMovieFiles.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using LibraryEvent = LibraryPlaybackEvent;

// Everything one subscriber receives, read on a thread of its own.
class Subscriber {
 public:
  explicit Subscriber(AsyncStream<LibraryEvent> stream) : stream_(std::move(stream)) {
    handle_.emplace(spawn(executor_, [this]() -> Task<void> {
      while (true) {
        const std::optional<LibraryEvent> event = co_await stream_.next();
        if (!event) break;
        const std::lock_guard guard(lock_);
        events_.push_back(*event);
      }
    }));
  }
  // The reading task uses the stream, so it ends before the stream does.
  ~Subscriber() {
    handle_->cancel();
    EXPECT_TRUE(blockingWait(*handle_, testing::patience)) << "the reading did not end when cancelled: it hung";
  }

  std::vector<LibraryEvent> events() const {
    const std::lock_guard guard(lock_);
    return events_;
  }
  // Runs the event loop until some event from `from` on passes `test`; its index, or -1 when none came,
  // which only a hang gives.
  int waitFor(const std::function<bool(const LibraryEvent&)>& test, std::size_t from = 0) const {
    int found = -1;
    testing::processEventsUntil([&] {
      const std::vector<LibraryEvent> now = events();
      for (std::size_t index = from; index < now.size() && found < 0; ++index) {
        if (test(now[index])) found = static_cast<int>(index);
      }
      return found >= 0;
    });
    return found;
  }

 private:
  SerialExecutor executor_{"player test"};
  AsyncStream<LibraryEvent> stream_;
  mutable std::mutex lock_;
  std::vector<LibraryEvent> events_;
  std::optional<TaskHandle<void>> handle_;
};

bool isReady(const LibraryEvent& event) { return event.kind == LibraryEvent::Kind::ready; }
std::function<bool(const LibraryEvent&)> isTime(double seconds) {
  return [seconds](const LibraryEvent& event) {
    return event.kind == LibraryEvent::Kind::time && std::abs(event.seconds - seconds) < 1e-9;
  };
}

class LibraryPlayerTest : public ::testing::Test {
 protected:
  LibraryPlayerTest() { testing::writeCountingMovie(movie_, 15, 1.0); }

  std::unique_ptr<QApplication> app_ = testing::offscreenApplication("ProductServicesTests");
  testing::TemporaryFolder folder_;
  fs::path movie_ = folder_ / "Recording.mov";
};

TEST_F(LibraryPlayerTest, SeeksAreExactKeptUntilReadyAndLateSubscribersLearnTheLengthFirst) {
  LiveLibraryPlayer player;
  MoviePicture* picture = player.makePictureLayer();
  EXPECT_EQ(player.makePictureLayer(), picture);
  player.load(movie_);
  player.seek(12.5);
  const Subscriber early(player.events());
  const int ready = early.waitFor(isReady);
  ASSERT_GE(ready, 0);
  EXPECT_GT(early.events()[static_cast<std::size_t>(ready)].seconds, 14);
  EXPECT_GT(early.waitFor(isTime(12.5), static_cast<std::size_t>(ready)), ready);

  const Subscriber late(player.events());
  ASSERT_GE(late.waitFor(isReady), 0);
  EXPECT_EQ(late.events().front(), early.events()[static_cast<std::size_t>(ready)]);

  player.seek(-3);
  EXPECT_GE(late.waitFor(isTime(0)), 0);
  const std::size_t before = late.events().size();
  player.seek(std::numeric_limits<double>::quiet_NaN());
  player.seek(std::numeric_limits<double>::infinity());
  player.seek(2);
  EXPECT_EQ(late.waitFor([](const LibraryEvent& event) { return event.kind == LibraryEvent::Kind::time; }, before),
            late.waitFor(isTime(2), before));
}

// A movie whose every picture tells its frame's index, and the detail's view showing what its player plays.
struct IndexedMovieOnView {
  IndexedMovieOnView(fs::path movie, int frames, std::vector<testing::ExportTestTone> tones = {})
      : file(std::move(movie)) {
    testing::ExportTestMovie written;
    written.frameCount = frames;
    written.tones = std::move(tones);
    testing::writeExportTestMovie(file, written);
    view.resize(160, 120);
    view.show();
  }

  // A picture sought shows within a second or two even beside a loaded machine's other work: one that has
  // not come in two minutes never will, and the wait says what shows in its place.
  bool shows(int index) {
    int shown = -1;
    if (testing::processEventsUntil([&] { return (shown = testing::shownIndex(view)) == index; },
                                    std::chrono::minutes(2))) {
      return true;
    }
    ADD_FAILURE() << "picture " << shown << " shows in place of " << index;
    return false;
  }

  fs::path file;
  std::shared_ptr<LiveLibraryPlayer> player = std::make_shared<LiveLibraryPlayer>();
  LibraryPlayerView view{player, false, std::nullopt, "Recording"};
  Subscriber subscriber{player->events()};
};

// The recording's detail shows the picture at the playhead as soon as the movie is open, and again after
// each seek, without playing it, whether the recording has sound or not.
TEST_F(LibraryPlayerTest, AnOpenedMovieShowsThePictureAtThePlayheadWithoutPlaying) {
  for (const bool sound : {false, true}) {
    SCOPED_TRACE(sound ? "with sound" : "without sound");
    std::vector<testing::ExportTestTone> tones;
    if (sound) tones.push_back({"Computer"});
    IndexedMovieOnView movie(folder_ / (sound ? "Sound.mov" : "Silent.mov"), 90, tones);
    movie.player->load(movie.file);
    ASSERT_TRUE(movie.shows(0)) << "the first picture once the movie is open";
    movie.player->seek(2);
    ASSERT_TRUE(movie.shows(60)) << "the picture at 2 seconds";
    const int atTwo = movie.subscriber.waitFor(isTime(2));
    ASSERT_GE(atTwo, 0);
    movie.player->seek(0.5);
    ASSERT_TRUE(movie.shows(15)) << "the picture at half a second";
    EXPECT_GE(movie.subscriber.waitFor(isTime(0.5)), 0);
    const std::vector<LibraryEvent> events = movie.subscriber.events();
    for (const LibraryEvent& event : events) EXPECT_NE(event, LibraryEvent::playing(true));
    for (std::size_t index = static_cast<std::size_t>(atTwo); index < events.size(); ++index) {
      EXPECT_NE(events[index], LibraryEvent::time(0)) << "the clock told a rewind on the way";
    }
  }
}

// Qt's player stops at the end of a movie and gives no pictures while stopped: a transcript line or the
// timeline clicked afterwards still shows the picture it moved to, without playing.
TEST_F(LibraryPlayerTest, AMoviePlayedToItsEndShowsThePictureAtEachLaterSeek) {
  IndexedMovieOnView movie(folder_ / "Indexed.mov", 45);
  const auto playing = [](bool on) {
    return [on](const LibraryEvent& event) { return event == LibraryEvent::playing(on); };
  };
  movie.player->load(movie.file);
  ASSERT_TRUE(movie.shows(0));
  movie.player->seek(1);
  ASSERT_TRUE(movie.shows(30));
  movie.player->play();
  const int started = movie.subscriber.waitFor(playing(true));
  ASSERT_GE(started, 0);
  const int ended = movie.subscriber.waitFor(playing(false), static_cast<std::size_t>(started));
  ASSERT_GT(ended, started);

  movie.player->seek(0.5);
  ASSERT_TRUE(movie.shows(15)) << "the picture at half a second after the end";
  movie.player->seek(1.2);
  ASSERT_TRUE(movie.shows(36)) << "the picture at the next seek";
  const std::vector<LibraryEvent> events = movie.subscriber.events();
  EXPECT_EQ(std::count(events.begin() + ended, events.end(), LibraryEvent::playing(true)), 0);
  EXPECT_EQ(std::count(events.begin() + ended, events.end(), LibraryEvent::time(0)), 0) << "no rewind on the way";
}

// Qt's player leaves a movie with sound that played to its end with decoders that still hold the end:
// a later seek showed its picture, but a second, late end could follow it, which put the clock back at
// the end and made the next play start from the beginning; and after the end its clock stepped back
// short of the end. Every seek after the end shows, tells and then plays from the place sought, and a
// play at the end starts from the beginning.
TEST_F(LibraryPlayerTest, EverySeekAfterTheEndShowsTellsAndPlaysFromThePlaceSought) {
  IndexedMovieOnView movie(folder_ / "Indexed with sound.mov", 45, {testing::ExportTestTone{}});
  const Subscriber& subscriber = movie.subscriber;
  const auto isAnyTime = [](const LibraryEvent& event) { return event.kind == LibraryEvent::Kind::time; };
  struct Play {
    int started = -1;
    // The time the stop told.
    int toldAtStop = -1;
    int earliestShown = std::numeric_limits<int>::max();
    double firstTold = -1;
  };
  // Plays from where the player stands to the end, noting the earliest picture the view showed.
  const auto playToTheEnd = [&](std::size_t from) {
    Play play;
    movie.player->play();
    play.started =
        subscriber.waitFor([](const LibraryEvent& event) { return event == LibraryEvent::playing(true); }, from);
    if (play.started < 0) return play;
    std::ptrdiff_t stopped = -1;
    testing::processEventsUntil([&] {
      if (const int shown = testing::shownIndex(movie.view); shown >= 0) {
        play.earliestShown = std::min(play.earliestShown, shown);
      }
      const std::vector<LibraryEvent> events = subscriber.events();
      const auto stop = std::find(events.begin() + play.started, events.end(), LibraryEvent::playing(false));
      if (stop != events.end()) stopped = stop - events.begin();
      return stopped >= 0;
    });
    if (stopped < 0) return play;
    play.firstTold =
        subscriber
            .events()[static_cast<std::size_t>(subscriber.waitFor(isAnyTime, static_cast<std::size_t>(play.started)))]
            .seconds;
    play.toldAtStop = subscriber.waitFor(isAnyTime, static_cast<std::size_t>(stopped));
    return play;
  };

  movie.player->load(movie.file);
  ASSERT_TRUE(movie.shows(0));
  const int ready = subscriber.waitFor(isReady);
  ASSERT_GE(ready, 0);
  const double length = subscriber.events()[static_cast<std::size_t>(ready)].seconds;
  Play last = playToTheEnd(0);
  ASSERT_GE(last.toldAtStop, 0) << "the first play never ended";

  constexpr int rounds = 20;
  int playedFromTheSeek = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE(round);
    const int frame = 30 + 3 * (round % 5);
    const double seconds = frame / 30.0;
    const auto stoppedAt = static_cast<std::size_t>(last.toldAtStop);
    movie.player->seek(seconds);
    ASSERT_TRUE(movie.shows(frame)) << "the picture at the place sought";
    const int toldSought = subscriber.waitFor(isTime(seconds), stoppedAt);
    ASSERT_GE(toldSought, 0) << "the time sought";
    last = playToTheEnd(static_cast<std::size_t>(toldSought));
    ASSERT_GE(last.toldAtStop, 0) << "the play never ended";
    // From the stop to the seek the clock stays at the end, then at the place sought until the play.
    const std::vector<LibraryEvent> events = subscriber.events();
    std::vector<double> toldBeforePlay;
    bool stayed = true;
    for (std::size_t index = stoppedAt; index < static_cast<std::size_t>(last.started); ++index) {
      if (!isAnyTime(events[index])) continue;
      toldBeforePlay.push_back(events[index].seconds);
      stayed = stayed && isTime(index < static_cast<std::size_t>(toldSought) ? length : seconds)(events[index]);
    }
    const bool fromTheSeek =
        stayed && last.firstTold > seconds - 1e-9 && last.firstTold < seconds + 0.25 && last.earliestShown >= frame;
    EXPECT_TRUE(fromTheSeek) << "sought " << seconds << " s (picture " << frame << ") of " << length
                             << " s; told from the stop to the play " << ::testing::PrintToString(toldBeforePlay)
                             << ", first told in the play " << last.firstTold << ", earliest picture in the play "
                             << last.earliestShown;
    if (fromTheSeek) ++playedFromTheSeek;
  }
  std::cout << "[ figure ] seeks after the end that played from the place sought: " << playedFromTheSeek << " of "
            << rounds << std::endl;

  const Play again = playToTheEnd(static_cast<std::size_t>(last.toldAtStop));
  ASSERT_GE(again.toldAtStop, 0) << "the play from the end never ended";
  EXPECT_LT(again.firstTold, 0.25) << "a play at the end starts from the beginning";
  EXPECT_LT(again.earliestShown, 8);
}

std::function<bool(const LibraryEvent&)> isPlaying(bool on) {
  return [on](const LibraryEvent& event) { return event == LibraryEvent::playing(on); };
}

// The first time told from `from` on, and its index; -1 when none came, which only a hang gives.
std::pair<int, double> firstTimeFrom(const Subscriber& subscriber, std::size_t from) {
  const int at =
      subscriber.waitFor([](const LibraryEvent& event) { return event.kind == LibraryEvent::Kind::time; }, from);
  return {at, at < 0 ? -1 : subscriber.events()[static_cast<std::size_t>(at)].seconds};
}

// A seek, or a quick row of them, in each state shows the picture at the last place sought and tells its
// time, and leaves the state as it was: paused stays paused, playing plays on from there, and ended
// shows it and plays from there once played. The movie stays open the whole time.
TEST_F(LibraryPlayerTest, SeeksInEveryStateShowAndTellTheLastPlaceAndKeepTheState) {
  enum class Rest { paused, playing, ended };
  for (const auto& [rest, name] :
       {std::pair{Rest::paused, "paused"}, std::pair{Rest::playing, "playing"}, std::pair{Rest::ended, "ended"}}) {
    for (const int seeks : {1, 30}) {
      SCOPED_TRACE(std::string(name) + ", " + std::to_string(seeks) + " seeks");
      IndexedMovieOnView movie(folder_ / (std::string(name) + std::to_string(seeks) + ".mov"), 150,
                               {testing::ExportTestTone{}});
      const Subscriber& subscriber = movie.subscriber;
      movie.player->load(movie.file);
      ASSERT_TRUE(movie.shows(0));
      const std::size_t opened = testing::descriptorsOpenOn(fs::canonical(movie.file)).size();
      if (rest != Rest::paused) {
        if (rest == Rest::ended) movie.player->seek(4.8);
        movie.player->play();
        const int started = subscriber.waitFor(isPlaying(true));
        ASSERT_GE(started, 0);
        if (rest == Rest::ended) {
          ASSERT_GT(subscriber.waitFor(isPlaying(false), static_cast<std::size_t>(started)), started);
        }
      }
      const std::size_t before = subscriber.events().size();
      for (int index = seeks; index >= 1; --index) movie.player->seek(index == 1 ? 1.0 : 4.5 - 0.1 * index);
      const int told = subscriber.waitFor(isTime(1.0), before);
      ASSERT_GE(told, 0) << "the place sought";
      if (rest == Rest::playing) {
        const auto [after, seconds] = firstTimeFrom(subscriber, static_cast<std::size_t>(told) + 1);
        EXPECT_GT(seconds, 1.0) << "the clock moves on from the place sought";
        EXPECT_LT(seconds, 1.5);
        ASSERT_TRUE(testing::processEventsUntil([&] { return testing::shownIndex(movie.view) > 30; }));
        EXPECT_LT(testing::shownIndex(movie.view), 60);
        const std::vector<LibraryEvent> events = subscriber.events();
        EXPECT_EQ(std::count(events.begin() + static_cast<std::ptrdiff_t>(before), events.begin() + after,
                             LibraryEvent::playing(false)),
                  0)
            << "a seek while playing stopped it";
      } else {
        ASSERT_TRUE(movie.shows(30)) << "the picture at the place sought";
        const std::vector<LibraryEvent> events = subscriber.events();
        EXPECT_EQ(
            std::count(events.begin() + static_cast<std::ptrdiff_t>(before), events.end(), LibraryEvent::playing(true)),
            0)
            << "a seek at rest played";
        const std::size_t playedAt = events.size();
        movie.player->play();
        ASSERT_GE(subscriber.waitFor(isPlaying(true), playedAt), 0);
        const auto [after, seconds] = firstTimeFrom(subscriber, playedAt);
        EXPECT_GE(seconds, 1.0) << "played from the place sought";
        EXPECT_LT(seconds, 1.5) << "played from the place sought";
      }
      EXPECT_EQ(testing::descriptorsOpenOn(fs::canonical(movie.file)).size(), opened) << "the movie opened again";
    }
  }
}

// The player reads the file it opened: a recording renamed, moved or deleted while its detail is open
// plays and seeks on, and another movie put under its name does not take its place.
TEST_F(LibraryPlayerTest, ARecordingRenamedMovedOrDeletedWhileOpenPlaysAndSeeksOn) {
  const fs::path elsewhere = folder_ / "Elsewhere";
  fs::create_directories(elsewhere);
  for (const auto& [name, away] :
       std::initializer_list<std::pair<const char*, void (*)(const fs::path&, const fs::path&)>>{
           {"renamed",
            [](const fs::path&file, const fs::path&) { fs::rename(file, file.parent_path() / "Renamed.mov"); }},
           {"moved", [](const fs::path&file, const fs::path&to) { fs::rename(file, to / file.filename()); }},
           {"deleted", [](const fs::path&file, const fs::path&) { fs::remove(file); }}}) {
    SCOPED_TRACE(name);
    IndexedMovieOnView movie(folder_ / "Open.mov", 90, {testing::ExportTestTone{}});
    movie.player->load(movie.file);
    ASSERT_TRUE(movie.shows(0));
    away(movie.file, elsewhere);
    testing::writeCountingMovie(movie.file, 15, 1.0);
    movie.player->seek(2);
    ASSERT_TRUE(movie.shows(60)) << "the picture sought, of the movie opened";
    const std::size_t before = movie.subscriber.events().size();
    movie.player->play();
    ASSERT_GE(movie.subscriber.waitFor(isPlaying(true), before), 0);
    ASSERT_TRUE(testing::processEventsUntil([&] { return testing::shownIndex(movie.view) > 60; })) << "it plays on";
    movie.player->unload();
    fs::remove(movie.file);
  }
}

// A red screen recorded: BT.601 at limited range from the screen's RGB, whose primaries are BT.709's.
// Older recordings carry no tags, which a player takes for BT.709 at high definition (red played orange),
// and a BT.601 primaries tag would have a player shift red toward orange too. A movie from elsewhere,
// tagged BT.709 at full range, plays in its own colours, which the recordings' would turn a bright green.
TEST_F(LibraryPlayerTest, RecordingsPlayInTheirColoursWhateverTagsTheyCarryAndOtherMoviesInTheirOwn) {
  struct Case {
    const char* name;
    testing::ExportTestColourTags tags;
    std::array<int, 3> painted;
    std::array<int, 3> shown;
  };
  const std::array<int, 3> recordedRed{81, 90, 240};
  const Case cases[] = {
      {"recorder's tags", testing::ExportTestColourTags::recorder, recordedRed, {255, 0, 0}},
      {"untagged", testing::ExportTestColourTags::none, recordedRed, {255, 0, 0}},
      {"with primaries", testing::ExportTestColourTags::withPrimaries, recordedRed, {255, 0, 0}},
      {"BT.709 at full range", testing::ExportTestColourTags::bt709FullRange, {141, 60, 39}, {0, 195, 15}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    testing::ExportTestMovie solid;
    solid.width = 1280;
    solid.height = 720;
    solid.frameCount = 3;
    solid.colourTags = each.tags;
    solid.paint = [&each](AVFrame* frame, int) {
      for (int plane = 0; plane < 3; ++plane) {
        const int rows = plane == 0 ? frame->height : frame->height / 2;
        const int bytes = plane == 0 ? frame->width : frame->width / 2;
        for (int y = 0; y < rows; ++y) {
          std::fill_n(frame->data[plane] + y * frame->linesize[plane], bytes, each.painted[plane]);
        }
      }
    };
    const fs::path file = folder_ / (std::string(each.name) + ".mov");
    testing::writeExportTestMovie(file, solid);
    LiveLibraryPlayer player;
    const MoviePicture* picture = player.makePictureLayer();
    player.load(file);
    ASSERT_TRUE(testing::processEventsUntil([picture] { return !picture->image().isNull(); }));
    const QColor shown = picture->image().pixelColor(picture->image().width() / 2, picture->image().height() / 2);
    const std::array<int, 3> channels{shown.red(), shown.green(), shown.blue()};
    for (std::size_t channel = 0; channel < 3; ++channel) {
      EXPECT_NEAR(channels[channel], each.shown[channel], 10) << shown.name().toStdString();
    }
  }
}

TEST_F(LibraryPlayerTest, PlayingToTheEndStopsAndASecondLoadIsSilent) {
  LiveLibraryPlayer player;
  const Subscriber subscriber(player.events());
  player.load(movie_);
  ASSERT_GE(subscriber.waitFor(isReady), 0);
  player.seek(14.5);
  player.play();
  const auto playing = [](bool on) {
    return [on](const LibraryEvent& event) { return event == LibraryEvent::playing(on); };
  };
  const int started = subscriber.waitFor(playing(true));
  ASSERT_GE(started, 0);
  ASSERT_GT(subscriber.waitFor(playing(false), static_cast<std::size_t>(started)), started);

  player.play();
  const int again = subscriber.waitFor(playing(true), static_cast<std::size_t>(started) + 1);
  ASSERT_GE(again, 0);
  player.load(movie_);
  const int reloaded = subscriber.waitFor(isReady, static_cast<std::size_t>(again));
  ASSERT_GT(reloaded, again);
  // The playback from the end may still report its stop; nothing may report playing again.
  for (int index = again + 1; index < reloaded; ++index) {
    EXPECT_NE(subscriber.events()[static_cast<std::size_t>(index)], LibraryEvent::playing(true)) << index;
  }
}

// A sound server nobody runs, named before the application asks for sound outputs.
class NoSoundServer {
 public:
  NoSoundServer() {
    if (const char* server = std::getenv("PULSE_SERVER")) previous_ = server;
    ::setenv("PULSE_SERVER", "unix:/nonexistent/quorvel-no-sound/native", 1);
  }
  ~NoSoundServer() {
    if (previous_) {
      ::setenv("PULSE_SERVER", previous_->c_str(), 1);
    } else {
      ::unsetenv("PULSE_SERVER");
    }
  }

 private:
  std::optional<std::string> previous_;
};

// Qt's FFmpeg back end writes to a sound device it could not open and crashes: without a sound output the
// player plays silent.
class LibraryPlayerWithoutSoundTest : public NoSoundServer, public LibraryPlayerTest {};

TEST_F(LibraryPlayerWithoutSoundTest, ARecordingWithSoundPlaysSilentToItsEnd) {
  const fs::path withSound = folder_ / "With sound.mov";
  testing::ExportTestMovie movie;
  movie.tones = {{}};
  testing::writeExportTestMovie(withSound, movie);
  LiveLibraryPlayer player;
  const Subscriber subscriber(player.events());
  player.load(withSound);
  ASSERT_GE(subscriber.waitFor(isReady), 0);
  player.play();
  const int started =
      subscriber.waitFor([](const LibraryEvent& event) { return event == LibraryEvent::playing(true); });
  ASSERT_GE(started, 0);
  EXPECT_GT(subscriber.waitFor([](const LibraryEvent& event) { return event == LibraryEvent::playing(false); },
                               static_cast<std::size_t>(started)),
            started);
}

// A window recording's name holds the window's title; a file copied from an older system may have a name
// that is not UTF-8 at all.
TEST_F(LibraryPlayerTest, AMovieLoadsAndShowsItsPictureWhateverBytesItsNameHolds) {
  const std::string names[] = {"Xmessage \u2013 \u00e9cran 2026-12-15 04.33.55.mov", "Vid\xe9o \xff.mov"};
  for (const std::string& name : names) {
    const fs::path named = folder_ / name;
    fs::copy_file(movie_, named);
    LiveLibraryPlayer player;
    const MoviePicture* picture = player.makePictureLayer();
    const Subscriber subscriber(player.events());
    player.load(named);
    const int settled =
        subscriber.waitFor([](const LibraryEvent& event) { return isReady(event) || event == LibraryEvent::failed(); });
    ASSERT_GE(settled, 0) << name;
    const LibraryEvent opened = subscriber.events()[static_cast<std::size_t>(settled)];
    ASSERT_TRUE(isReady(opened)) << name;
    EXPECT_GT(opened.seconds, 14) << name;
    EXPECT_TRUE(testing::processEventsUntil([picture] { return !picture->image().isNull(); })) << name;
  }
}

TEST_F(LibraryPlayerTest, AMissingOrBrokenFileFailsOnceAndTheNextLoadStartsAfresh) {
  testing::writeFile(folder_ / "Broken.mov", "not a movie at all");
  for (const fs::path& bad : {folder_ / "Missing.mov", folder_ / "Broken.mov"}) {
    LiveLibraryPlayer player;
    const Subscriber subscriber(player.events());
    player.load(bad);
    player.seek(3);
    ASSERT_GE(subscriber.waitFor([](const LibraryEvent& event) { return event == LibraryEvent::failed(); }), 0) << bad;
    player.load(movie_);
    const int ready = subscriber.waitFor(isReady);
    ASSERT_GE(ready, 0) << bad;
    const std::vector<LibraryEvent> events = subscriber.events();
    EXPECT_EQ(std::count(events.begin(), events.begin() + ready, LibraryEvent::failed()), 1) << bad;
  }
}

// A listed recording replaced by a file that is no plain movie cannot play, and its opening leaves the main
// thread free: a FIFO opened there would wait for a writer, and a link followed would play what it names.
TEST_F(LibraryPlayerTest, AMovieReplacedByALinkOrAFifoFailsWithoutHoldingTheMainThread) {
  const fs::path listed = folder_ / "Listed.mov";
  for (const testing::UnsafeMovieFile& unsafe : testing::unsafeMovieFiles()) {
    SCOPED_TRACE(unsafe.name);
    unsafe.put(listed, movie_);
    LiveLibraryPlayer player;
    const Subscriber subscriber(player.events());
    const testing::HangGuard guard(std::string("the detail's player opening ") + unsafe.name);
    player.load(listed);
    bool turned = false;
    QTimer::singleShot(0, [&turned] { turned = true; });
    const int settled =
        subscriber.waitFor([](const LibraryEvent& event) { return isReady(event) || event == LibraryEvent::failed(); });
    ASSERT_GE(settled, 0);
    EXPECT_EQ(subscriber.events()[static_cast<std::size_t>(settled)], LibraryEvent::failed());
    EXPECT_TRUE(testing::processEventsUntil([&turned] { return turned; }));
  }
}

// A play asked at once after the load, while the player is still being made, is kept until it is made.
TEST_F(LibraryPlayerTest, APlayAskedWhileThePlayerIsMadeIsKept) {
  LiveLibraryPlayer player;
  const Subscriber subscriber(player.events());
  player.load(movie_);
  player.play();
  EXPECT_GE(subscriber.waitFor([](const LibraryEvent& event) { return event == LibraryEvent::playing(true); }), 0);
  EXPECT_GE(subscriber.waitFor([](const LibraryEvent& event) {
    return event.kind == LibraryEvent::Kind::time && event.seconds > 0.5;
  }),
            0);
}

// A file that cannot be opened is logged by its name and the system's cause, not only told as failed.
TEST_F(LibraryPlayerTest, AFileThatCannotBeOpenedIsLoggedWithItsCause) {
  struct Case {
    const char* name;
    void (*put)(const fs::path& at, const fs::path& movie);
    int cause;
  };
  const std::vector<testing::UnsafeMovieFile>& unsafe = testing::unsafeMovieFiles();
  const Case cases[] = {
      {"a missing file", [](const fs::path&, const fs::path&) {}, ENOENT},
      {unsafe[0].name, unsafe[0].put, ENODEV},
      {unsafe[1].name, unsafe[1].put, ELOOP},
      {"a folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }, EISDIR},
  };
  for (const Case& bad : cases) {
    SCOPED_TRACE(bad.name);
    const fs::path listed = folder_ / "Unopened.mov";
    fs::remove(listed);
    bad.put(listed, movie_);
    const QuorvelCore::LogCapture log;
    LiveLibraryPlayer player;
    const Subscriber subscriber(player.events());
    player.load(listed);
    ASSERT_GE(subscriber.waitFor([](const LibraryEvent& event) { return event == LibraryEvent::failed(); }), 0);
    const std::vector<std::string> errors = log.messages("Player");
    const std::string cause = "Unopened.mov (errno " + std::to_string(bad.cause) + ")";
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                            [&cause](const std::string& line) { return line.find(cause) != std::string::npos; }))
        << ::testing::PrintToString(errors);
  }
}

// A seek while playing is heard: the sound plays on from the place sought, as does the clock.
TEST_F(LibraryPlayerTest, ASeekWhilePlayingIsHeardAndTheClockMovesOnFromThePlaceSought) {
  constexpr double frequency = 1250;
  IndexedMovieOnView movie(folder_ / "Tone.mov", 150, {testing::ExportTestTone{"Computer", frequency, 0.4}});
  const testing::SinkTone heard(frequency);
  movie.player->load(movie.file);
  ASSERT_TRUE(movie.shows(0));
  movie.player->play();
  ASSERT_GE(movie.subscriber.waitFor(isPlaying(true)), 0);
  const std::size_t before = movie.subscriber.events().size();
  movie.player->seek(2);
  const int told = movie.subscriber.waitFor(isTime(2), before);
  ASSERT_GE(told, 0);
  const std::size_t sought = heard.afterNow();
  const auto [after, seconds] = firstTimeFrom(movie.subscriber, static_cast<std::size_t>(told) + 1);
  EXPECT_GT(seconds, 2) << "the clock moves on from the place sought";
  EXPECT_LT(seconds, 2.5);
  ASSERT_GE(movie.subscriber.waitFor(
                [](const LibraryEvent& event) { return event.kind == LibraryEvent::Kind::time && event.seconds > 3.2; },
                static_cast<std::size_t>(after)),
            0)
      << "it plays on";
  const std::vector<double> peaks = heard.peaksFrom(sought);
  ASSERT_FALSE(peaks.empty());
  EXPECT_GT(*std::max_element(peaks.begin(), peaks.end()), 0.1)
      << "the tone after the seek, in tenths from the " << sought << "th: " << ::testing::PrintToString(peaks);
}

// A busy machine can hold the window's thread longer than the player waits for a picture to be drawn; the
// picture a paused seek made is drawn all the same, or the one from before the seek would stay for good.
// Three paused seeks, each followed by a second in which the window's thread takes no events.
TEST_F(LibraryPlayerTest, APausedSeekShowsItsPictureThoughTheWindowWasHeldUp) {
  IndexedMovieOnView movie(folder_ / "Held.mov", 90);
  movie.player->load(movie.file);
  ASSERT_TRUE(movie.shows(0));
  for (const int frame : {45, 20, 70}) {
    movie.player->seek(frame / 30.0);
    // Held as a loaded machine holds it: the player gives up waiting after 200 ms.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_TRUE(movie.shows(frame)) << "after the seek to picture " << frame;
  }
}

// The process's open descriptors, and its resident memory in bytes.
std::size_t openDescriptors() {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}
std::size_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  std::size_t resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// A person scrubbing through a recording seeks again and again: each seek leaves no file, descriptor or
// memory behind. After twenty seeks that let the player settle, a hundred more, each shown and told, leave
// the movie opened as often as before, the process's descriptors within a few of before, and its resident
// memory grown by less than 30 MB.
TEST_F(LibraryPlayerTest, AHundredSeeksLeaveTheOpenFilesAndTheMemoryWhereTheyWere) {
  IndexedMovieOnView movie(folder_ / "Scrubbed.mov", 150, {testing::ExportTestTone{}});
  movie.player->load(movie.file);
  ASSERT_TRUE(movie.shows(0));
  const auto seekAndShow = [&movie](int round) {
    const int frame = 7 + (round * 37) % 140;
    const std::size_t before = movie.subscriber.events().size();
    movie.player->seek(frame / 30.0);
    return movie.shows(frame) && movie.subscriber.waitFor(isTime(frame / 30.0), before) >= 0;
  };
  for (int round = 0; round < 20; ++round) ASSERT_TRUE(seekAndShow(round)) << "warming up, seek " << round;
  const std::size_t onTheMovie = testing::descriptorsOpenOn(fs::canonical(movie.file)).size();
  const std::size_t descriptors = openDescriptors();
  const std::size_t resident = residentBytes();
  for (int round = 20; round < 120; ++round) ASSERT_TRUE(seekAndShow(round)) << "seek " << round;
  EXPECT_EQ(testing::descriptorsOpenOn(fs::canonical(movie.file)).size(), onTheMovie);
  // The player's threads may hold a pipe or two more at one moment than at another.
  EXPECT_LE(openDescriptors(), descriptors + 4);
  const std::size_t grown = std::max(residentBytes(), resident) - resident;
  std::cout << "[ figure ] resident memory grown over 100 seeks: " << grown / 1024 << " KiB" << std::endl;
  // AddressSanitizer holds freed blocks back from reuse, up to 256 MB, to catch late uses of them.
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(grown, std::size_t{30} << 20);
#endif
}

}  // namespace
}  // namespace quorvel
