/*
 * Plays a generated movie in the export window's player, in its still-frame decoder and in the
 * underlying movie player, and watches what they report. The fixture writes the movie, records the
 * player's events and reads frame numbers back from the grey of the picture. Work goes on beside
 * the main thread, so tests turn the event loop until a condition holds, and let it settle before
 * claiming that nothing more came.
 */
#include "ProductServices/Players/LiveExportPlayer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "EventLoopWaits.h"
#include "Export/Engine/ExportMovieListings.h"
#include "Export/Engine/Exporter/MediaExporter.h"
#include "Players/CountingMovie.h"
#include "ProductServices/Players/ExportStillFrames.h"
#include "ProductUI/Widgets/Library/MoviePicture.h"
#include "ProductUI/Widgets/Library/MoviePlayer.h"
#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Support/Eventually.h"
#include "Support/HangGuard.h"
#include "Support/OffscreenApplication.h"
#include "Support/OpenDescriptors.h"
#include "Support/TaskEnd.h"
#include "Support/UnsafeMovieFiles.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using ExportEvent = ExportPlaybackEvent;
using testing::processEventsUntil;

class ExportPlayerTest : public ::testing::Test {
 protected:
  ExportPlayerTest() {
    // Thirty frames a tenth of a second apart: the movie lasts about 3 s, and the frame at time t
    // is number 10 × t.
    testing::writeCountingMovie(movie_, 30, 0.1);
    player_.onEvent = [this](const ExportEvent& event) { events_.push_back(event); };
  }

  // Lets late events in, if any would come, before a test says that none came.
  static void settle() {
    const QDeadlineTimer deadline(300);
    while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  bool pictured() const { return !picture_->image().isNull(); }
  // The counting movie's frame in a picture, read from its grey; -1 when none.
  static int countedFrame(const QImage& image) {
    // Adding 4 before dividing by 8 rounds to the nearest frame, so small shifts from encoding do
    // no harm: any grey from 156 to 163 reads as frame 20.
    return image.isNull() ? -1 : (qGray(image.pixel(image.width() / 2, image.height() / 2)) + 4) / 8;
  }
  int shownFrame() const { return countedFrame(picture_->image()); }
  long count(const ExportEvent& event) const { return std::count(events_.begin(), events_.end(), event); }
  // This process's descriptors open on the movie.
  std::size_t moviesOpen() const { return testing::descriptorsOpenOn(fs::canonical(movie_)).size(); }

  // First among the members, so that it exists before the player and its picture and is destroyed
  // after them.
  std::unique_ptr<QApplication> app_ = testing::offscreenApplication("ProductServicesTests");
  testing::TemporaryFolder folder_;
  // Named as a window recording is, with characters outside ASCII.
  fs::path movie_ = folder_ / "Recording \u2014 Talk \u00e9.mov";
  LiveExportPlayer player_{std::make_shared<ExportMovieListings>()};
  // Comes from player_, which therefore has to be declared above it.
  const MoviePicture* picture_ = player_.makePictureLayer();
  std::vector<ExportEvent> events_;
};

// The stretch runs from 300/600 to 900/600, that is from 0.5 s to 1.5 s. It is asked for before
// the event loop has turned, so the player must remember it until the movie is ready.
TEST_F(ExportPlayerTest, AStretchAskedBeforeReadyPlaysWhenReadyAndStopsAtItsEnd) {
  player_.load(movie_);
  player_.play(ExportTime(300, 600), ExportTime(900, 600));
  ASSERT_TRUE(processEventsUntil([&] { return count(ExportEvent::playing(false)) > 0; }));
  settle();
  ASSERT_FALSE(events_.empty());
  EXPECT_EQ(events_.back(), ExportEvent::playing(false)) << "no time after the end";
  EXPECT_EQ(count(ExportEvent::playing(false)), 1);
  // Everything before the final stop must be a time. The bounds leave 0.05 s before the start and
  // a thirtieth of a second after the end.
  for (std::size_t index = 0; index + 1 < events_.size(); ++index) {
    const auto* time = std::get_if<ExportEvent::Time>(&events_[index].event);
    ASSERT_NE(time, nullptr) << index;
    EXPECT_EQ(time->time.timescale, 1000);
    EXPECT_GE(time->time.seconds(), 0.45);
    EXPECT_LE(time->time.seconds(), 1.5 + 1.0 / 30);
  }
  EXPECT_TRUE(pictured());
}

TEST_F(ExportPlayerTest, FramesAskedBeforeReadyAreShownSilentlyAndShowingStopsAPlayback) {
  player_.load(movie_);
  player_.show(ExportTime(1, 5));
  // Replaces the earlier request while the movie is still loading; neither may produce an event.
  player_.show(ExportTime(2, 1));
  ASSERT_TRUE(processEventsUntil([&] { return pictured(); }));
  settle();
  EXPECT_TRUE(events_.empty()) << "showing frames tells no time";

  player_.pause();
  EXPECT_TRUE(events_.empty()) << "nothing played";
  player_.play(ExportTime(0, 1), ExportTime(3, 1));
  ASSERT_TRUE(processEventsUntil([&] { return !events_.empty(); }));
  player_.show(ExportTime(500, 1000));
  // Checked without turning the event loop again: the stop has been reported by the time show()
  // returns, or earlier if the stretch had already run out.
  EXPECT_EQ(count(ExportEvent::playing(false)), 1);

  // A loaded machine may see the whole stretch play before the test looks, its end included.
  const std::size_t firstPlayback = events_.size();
  player_.play(ExportTime(0, 1), ExportTime(3, 1));
  ASSERT_TRUE(processEventsUntil([&] { return events_.size() > firstPlayback; }));
  // Taken right before unloading, because the second playback may or may not have reached its end
  // by now.
  const long endsBefore = count(ExportEvent::playing(false));
  player_.unload();
  settle();
  EXPECT_EQ(count(ExportEvent::playing(false)), endsBefore) << "unloading is silent";
}

TEST_F(ExportPlayerTest, EachFrameShownWhilePausedReachesThePictureAndAPlaybackMovesIt) {
  player_.load(movie_);
  // The expected numbers follow from ten frames a second: 2/1 s is frame 20, 1/2 s is 5, 2/10 s is
  // 2 and 2900/1000 s is 29, the last one. The order jumps backwards as well as forwards.
  for (const auto& [time, frame] :
       {std::pair{ExportTime(2, 1), 20}, {ExportTime(1, 2), 5}, {ExportTime(2, 10), 2}, {ExportTime(2900, 1000), 29}}) {
    player_.show(time);
    EXPECT_TRUE(processEventsUntil([&] { return shownFrame() == frame; })) << frame << " shows " << shownFrame();
  }
  std::vector<int> seen;
  player_.play(ExportTime(1, 1), ExportTime(2, 1));
  ASSERT_TRUE(processEventsUntil([&] {
    // Notes a number only when it changes. The first may still be frame 29 from before; the
    // stretch itself passes about ten, of which the check asks for only a part.
    if (seen.empty() || seen.back() != shownFrame()) seen.push_back(shownFrame());
    return count(ExportEvent::playing(false)) > 0;
  }));
  EXPECT_GE(seen.size(), 5u) << "a playback shows the pictures it passes";
}

TEST_F(ExportPlayerTest, UnloadingLetsGoOfTheMovieAndOfEveryFrameOfIt) {
  player_.load(movie_);
  player_.play(ExportTime(0, 1), ExportTime(1, 1));
  ASSERT_TRUE(processEventsUntil([&] { return count(ExportEvent::playing(false)) > 0; }));
  player_.show(ExportTime(2, 1));
  ASSERT_TRUE(processEventsUntil([&] { return shownFrame() == 20; }));
  // Shows that the count finds the open movie at all; otherwise the zero expected after unloading
  // would prove nothing.
  ASSERT_GT(moviesOpen(), 0U);
  player_.unload();
  EXPECT_FALSE(pictured()) << "the picture layer kept a frame of the movie";
  // The player's own thread closes the file once it has ended the player.
  EXPECT_TRUE(processEventsUntil([&] { return moviesOpen() == 0; }));
}

TEST_F(ExportPlayerTest, StillsAskedInARowDecodeTheNewestWithoutAQueue) {
  std::vector<int> shown;
  ExportStillFrames stills(std::make_shared<ExportMovieListings>(), movie_,
                           [&](const ExportTime&, const QImage& picture) { shown.push_back(countedFrame(picture)); });
  // All thirty requests are made without a turn of the event loop, so most are outdated before
  // their pictures could be delivered. The last, 29/10 s, must still arrive.
  for (int frame = 0; frame < 30; ++frame) stills.ask(ExportTime(frame, 10));
  ASSERT_TRUE(processEventsUntil([&] { return !shown.empty() && shown.back() == 29; }));
  settle();
  EXPECT_EQ(shown.back(), 29);
  EXPECT_LT(shown.size(), 30u) << "every ask was decoded in turn";
}

TEST_F(ExportPlayerTest, UnloadingWhileTheMovieIsListedLeavesTheEventLoopFree) {
  // A listing as of a recording too long to read to its end: it goes on until it is asked to stop.
  std::atomic<bool> listing{false};
  // Both flags are atomic because the listing runs on another thread than the test that reads
  // them.
  std::atomic<bool> stopped{false};
  auto listings = std::make_shared<ExportMovieListings>(
      [&](const fs::path&, const ExportCancellation& stopping) -> Expected<ExportOpenedMovie, ExportError> {
        listing = true;
        // Holds the listing until cancellation is seen or the wait gives up; the result tells
        // which of the two it was.
        stopped = testing::eventually([&] { return stopping.isCancelled(); });
        return unexpected(ExportError::of(ExportError::Kind::cancelled));
      });
  LiveExportPlayer player(listings);
  player.load(movie_);
  player.show(ExportTime(1, 1));
  // Unloading has to meet a listing that is under way, not one that has yet to start.
  ASSERT_TRUE(processEventsUntil([&] { return listing.load(); }));
  player.unload();
  int turns = 0;
  // The timer fires only if the event loop turns, so it would be late if unload() had left the
  // main thread waiting.
  QTimer::singleShot(0, [&] { ++turns; });
  EXPECT_TRUE(processEventsUntil([&] { return turns == 1; }));
  EXPECT_TRUE(stopped) << "the listing was left to run";
}

// The exporter and the stills share one listings object, whose loader counts its calls. Opening
// the movie in the exporter makes the one pass; the still at 2 s, frame 20, must come from that
// listing.
TEST_F(ExportPlayerTest, StillsOfAMovieTheExporterOpenedNeedNoListingOfTheirOwn) {
  std::atomic<int> passes{0};
  auto listings =
      std::make_shared<ExportMovieListings>([&](const fs::path& url, const ExportCancellation& cancellation) {
        ++passes;
        return ExportOpenedMovie::load(url, cancellation);
      });
  MediaExporter exporter(ProductIdentity::current(), {}, listings);
  const auto source = testing::endedWith(spawn(globalExecutor(), exporter.source(movie_)), "the opening");
  ASSERT_TRUE(source);
  std::vector<int> shown;
  ExportStillFrames stills(listings, source->url,
                           [&](const ExportTime&, const QImage& picture) { shown.push_back(countedFrame(picture)); });
  stills.ask(ExportTime(2, 1));
  ASSERT_TRUE(processEventsUntil([&] { return !shown.empty(); }));
  EXPECT_EQ(shown.back(), 20);
  EXPECT_EQ(passes, 1);
}

TEST_F(ExportPlayerTest, NoFileOrABrokenOneFailsOnce) {
  // A web address is no local file and is refused at once: the event is there before the loop has
  // turned.
  player_.load("https://example.invalid/Recording.mov");
  EXPECT_EQ(events_, std::vector<ExportEvent>{ExportEvent::failed()});
  events_.clear();
  testing::writeFile(folder_ / "Broken.mov", "not a movie at all");
  for (const fs::path& bad : {folder_ / "Missing.mov", folder_ / "Broken.mov"}) {
    player_.load(bad);
    // Asking a movie that cannot open to play must not add a second failure or a stop.
    player_.play(ExportTime(0, 1), ExportTime(1, 1));
    ASSERT_TRUE(processEventsUntil([&] { return !events_.empty(); })) << bad;
    settle();
    EXPECT_EQ(events_, std::vector<ExportEvent>{ExportEvent::failed()}) << bad;
    events_.clear();
  }
}

// The export window opened on a recording whose file was replaced by one that is no plain movie shows it
// cannot play, and leaves the main thread free.
TEST_F(ExportPlayerTest, AMovieReplacedByALinkOrAFifoFailsWithoutHoldingTheMainThread) {
  const fs::path listed = folder_ / "Listed.mov";
  for (const testing::UnsafeMovieFile& unsafe : testing::unsafeMovieFiles()) {
    SCOPED_TRACE(unsafe.name);
    unsafe.put(listed, movie_);
    events_.clear();
    // Opening a FIFO for reading can block until something writes to it, which on the main thread
    // would hang the test for good.
    const testing::HangGuard guard(std::string("the export window's player opening ") + unsafe.name);
    player_.load(listed);
    player_.play(ExportTime(0, 1), ExportTime(1, 1));
    // Set by a timer, as proof that the event loop kept turning while the file was refused.
    bool turned = false;
    QTimer::singleShot(0, [&turned] { turned = true; });
    ASSERT_TRUE(processEventsUntil([&] { return !events_.empty(); }));
    EXPECT_EQ(events_.front(), ExportEvent::failed());
    EXPECT_TRUE(processEventsUntil([&turned] { return turned; }));
    // Ends this round's movie before the next kind of file is put at the same path.
    player_.unload();
  }
}

// The player's own notes of what it does, which it gives where its category logs everything.
class PlayerNotesInTheLog {
 public:
  // The logger is shared with whoever else asks for "Player", so the level is raised only for this
  // object's life and then set to debug, whatever it was before.
  PlayerNotesInTheLog() { logger_->set_level(spdlog::level::trace); }
  ~PlayerNotesInTheLog() { logger_->set_level(spdlog::level::debug); }
  // A copy would set the level back when it is destroyed, while the original still needs it
  // raised.
  PlayerNotesInTheLog(const PlayerNotesInTheLog&) = delete;
  PlayerNotesInTheLog& operator=(const PlayerNotesInTheLog&) = delete;

 private:
  std::shared_ptr<spdlog::logger> logger_ = QuorvelCore::logger("Player");
};

// The preview draws the player's pictures only while it plays a stretch. The player's video thread waits
// for each picture it offers to be drawn, a fifth of a second at most, and notes each wait ("not being
// called or stuck", a dozen times in 3 s at rest), so every picture is taken whether drawn or not.
TEST_F(ExportPlayerTest, PicturesNobodyDrawsAreTakenAsThePlayerOffersThem) {
  // Declared before the player, so that the level is already raised when the player starts and
  // stays so until it is gone.
  const PlayerNotesInTheLog notes;
  const QuorvelCore::LogCapture log;
  int offered = 0;
  bool ended = false;
  MoviePlayer::Handlers handlers;
  // Only counts the offers and draws nothing, which is the situation under test.
  handlers.pictured = [&offered] { ++offered; };
  // The start of the playback sets ended to false and its stop sets it to true, which is what the
  // wait below looks for.
  handlers.playing = [&ended](bool playing) { ended = !playing; };
  const MoviePlayer playing(movie_, std::move(handlers), true);
  ASSERT_TRUE(processEventsUntil([&] { return ended; }));
  EXPECT_GE(offered, 10) << "the movie played without offering its pictures";
  const std::vector<std::string> logged = log.messages("Player");
  // Makes sure that the video output's notes reach the log at all. Without this, finding no
  // complaint below could merely mean that nothing was logged.
  EXPECT_TRUE(std::any_of(logged.begin(), logged.end(),
                          [](const std::string& line) { return line.starts_with("vo/libmpv: "); }))
      << "the player's own notes of its pictures did not reach the log";
  EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                          [](const std::string& line) { return line.find("not being called") != std::string::npos; }),
            0);
}

}  // namespace
}  // namespace quorvel
