// Movies played through the application's player with the third-party libraries' messages routed into
// the log. The test's machine has no hardware decoder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "AppShell/Services/ThirdPartyMessages.h"
#include "EventLoopWaits.h"
#include "Export/Engine/ExportTestMovie.h"
#include "ProductServices/Players/LiveLibraryPlayer.h"
#include "ProductUI/Widgets/Library/MoviePlayer.h"
#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "StandardErrorCapture.h"
#include "Support/OffscreenApplication.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using Record = QuorvelCore::LogCapture::Record;

// The test movies' length.
constexpr double movieSeconds = 1;

// The player's note that the computer was too slow to keep sound and picture together, one record per
// line of it: a busy machine, not the movie or the way it is played.
bool isDesyncNote(const Record& record) {
  constexpr std::string_view prefix = "cplayer: ";
  constexpr std::string_view note =
      "Audio/Video desynchronisation detected! Possible reasons include too slow hardware, temporary CPU spikes, "
      "broken drivers, and broken files. Audio position will not match to the video (see A-V status field).";
  if (record.category != "Player" || !record.message.starts_with(prefix)) return false;
  const std::string_view line = std::string_view(record.message).substr(prefix.size());
  return !line.empty() && note.find(line) != std::string_view::npos;
}

bool atWarningOrAbove(const Record& record) { return record.level >= spdlog::level::warn && !isDesyncNote(record); }

class ThirdPartyMessagesPlaybackTest : public ::testing::Test {
 protected:
  ThirdPartyMessagesPlaybackTest() {
    testing::ExportTestMovie withSound;
    withSound.tones.push_back({});
    testing::writeExportTestMovie(recording_, withSound);
    testing::writeExportTestMovie(silent_, {});
    // The movie writer quiets FFmpeg's warnings; the application leaves FFmpeg's own threshold.
    av_log_set_level(AV_LOG_INFO);
    ThirdPartyMessages::routeIntoLog();
  }
  ~ThirdPartyMessagesPlaybackTest() override {
    av_log_set_callback(av_log_default_callback);
    qInstallMessageHandler(nullptr);
  }

  // Plays `movie` until it showed a picture of its second half, and ends the player.
  static void playIntoSecondHalf(const fs::path& movie) {
    double latest = -1;
    bool failed = false;
    MoviePlayer::Handlers handlers;
    handlers.time = [&latest](double seconds) { latest = std::max(latest, seconds); };
    handlers.failed = [&failed] { failed = true; };
    const MoviePlayer player(movie, std::move(handlers), true);
    EXPECT_TRUE(testing::processEventsUntil([&] { return failed || latest >= movieSeconds / 2; }));
    EXPECT_FALSE(failed) << movie;
  }

  static bool loggedAsFFmpeg(const QuorvelCore::LogCapture& log, std::string_view text) {
    const std::vector<Record> records = log.records();
    return std::any_of(records.begin(), records.end(), [text](const Record& record) {
      return record.category == ThirdPartyMessages::ffmpegCategory && record.message.find(text) != std::string::npos;
    });
  }

  std::unique_ptr<QApplication> app_ = testing::offscreenApplication("AppShellPlaybackTests");
  testing::TemporaryFolder folder_;
  fs::path recording_ = folder_ / "Recording.mov";
  fs::path silent_ = folder_ / "Silent.mov";
};

TEST_F(ThirdPartyMessagesPlaybackTest, MoviesPlayWithNothingAtWarningInTheLogAndNothingOnStandardError) {
  const QuorvelCore::LogCapture log;
  std::string standardError;
  {
    const testing::StandardErrorCapture capture;
    playIntoSecondHalf(recording_);
    playIntoSecondHalf(silent_);
    playIntoSecondHalf(recording_);
    standardError = capture.textBesidesTheLog();
  }
  const std::vector<Record> records = log.records();
  std::vector<Record> loud;
  std::copy_if(records.begin(), records.end(), std::back_inserter(loud), atWarningOrAbove);
  EXPECT_THAT(loud, ::testing::IsEmpty());
  EXPECT_EQ(standardError, "");
}

// Without a sound server the movie plays silent, and the log says so once, plainly, at warning.
TEST_F(ThirdPartyMessagesPlaybackTest, WithoutASoundServerTheMoviePlaysSilentAndTheLogSaysSoOnce) {
  const char* const server = getenv("PULSE_SERVER");
  const std::optional<std::string> kept = server ? std::optional<std::string>(server) : std::nullopt;
  setenv("PULSE_SERVER", (folder_ / "no-sound-server").c_str(), 1);
  const QuorvelCore::LogCapture log;
  playIntoSecondHalf(recording_);
  if (kept) {
    setenv("PULSE_SERVER", kept->c_str(), 1);
  } else {
    unsetenv("PULSE_SERVER");
  }
  const std::vector<Record> records = log.records();
  std::vector<Record> loud;
  std::copy_if(records.begin(), records.end(), std::back_inserter(loud), atWarningOrAbove);
  ASSERT_EQ(loud.size(), 1U);
  EXPECT_EQ(loud.front().category, "Player");
  EXPECT_EQ(loud.front().level, spdlog::level::warn);
  EXPECT_THAT(loud.front().message, ::testing::HasSubstr("sound is unavailable"));
}

// The player library sets FFmpeg's log callback for itself as its first player starts, and back to FFmpeg's
// own printing as that one ends.
TEST_F(ThirdPartyMessagesPlaybackTest, FFmpegSpeaksIntoTheLogWhileAMoviePlaysAndAfterItsPlayerEnded) {
  const QuorvelCore::LogCapture log;
  std::string standardError;
  {
    const testing::StandardErrorCapture capture;
    double latest = -1;
    MoviePlayer::Handlers handlers;
    handlers.time = [&latest](double seconds) { latest = std::max(latest, seconds); };
    {
      const MoviePlayer player(recording_, std::move(handlers), true);
      ASSERT_TRUE(testing::processEventsUntil([&] { return latest > 0; }));
      av_log(nullptr, AV_LOG_ERROR, "an error while a movie plays\n");
    }
    av_log(nullptr, AV_LOG_ERROR, "an error after the player ended\n");
    standardError = capture.textBesidesTheLog();
  }
  EXPECT_TRUE(loggedAsFFmpeg(log, "an error while a movie plays"));
  EXPECT_TRUE(loggedAsFFmpeg(log, "an error after the player ended"));
  EXPECT_EQ(standardError, "");
}

// Players opened and ended on their own threads, overlapping, the first-made one among those ended while
// others open: FFmpeg's messages from another thread meanwhile never reach its own printing. They are
// below the log's threshold, so standard error alone would show them.
TEST_F(ThirdPartyMessagesPlaybackTest, FFmpegNeverPrintsWhilePlayersOpenAndEndOverlapping) {
  ASSERT_TRUE(testing::processEventsUntil([] { return MoviePlayer::ending() == 0; }));
  std::string standardError;
  {
    const testing::StandardErrorCapture capture;
    std::atomic<bool> speaking = true;
    // A note each millisecond: FFmpeg's own printing, back for a few milliseconds, shows it, and no
    // processor is kept busy for the whole test.
    std::thread speaker([&speaking] {
      while (speaking) {
        av_log(nullptr, AV_LOG_INFO, "a note beside the players\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    std::vector<std::unique_ptr<MoviePlayer>> players;
    int ready = 0;
    for (int round = 0; round < 8; ++round) {
      MoviePlayer::Handlers handlers;
      handlers.ready = [&ready](double) { ++ready; };
      players.push_back(std::make_unique<MoviePlayer>(round % 2 == 0 ? recording_ : silent_, std::move(handlers)));
      // Every other one opens fully before the oldest ends; the others end while still being made.
      if (round % 2 == 1) {
        EXPECT_TRUE(testing::processEventsUntil([&] { return ready > round / 2; }));
      }
      if (players.size() > 2) players.erase(players.begin());
    }
    players.clear();
    EXPECT_TRUE(testing::processEventsUntil([] { return MoviePlayer::ending() == 0; }));
    speaking = false;
    speaker.join();
    standardError = capture.textBesidesTheLog();
  }
  EXPECT_EQ(standardError, "");
}

// A movie that cannot be opened (its index cut off) or decoded (its pictures scrambled).
struct Damage {
  const char* name;
  void (*apply)(std::string& bytes);
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

void cutOffIndex(std::string& bytes) { bytes.resize(bytes.find("moov") - 4); }

void scramblePictures(std::string& bytes) {
  const std::size_t start = bytes.find("mdat") + 4;
  const std::size_t end = bytes.find("moov") - 4;
  for (std::size_t index = start; index < end; ++index) {
    bytes[index] = static_cast<char>(static_cast<unsigned char>(bytes[index]) * 7 + 13);
  }
}

class BrokenMovieTest : public ThirdPartyMessagesPlaybackTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(BrokenMovieTest, StillLogsAnError) {
  std::string bytes = testing::readFile(silent_);
  GetParam().apply(bytes);
  const fs::path broken = folder_ / "Broken.mov";
  std::ofstream(broken, std::ios::binary) << bytes;

  const QuorvelCore::LogCapture log;
  LiveLibraryPlayer player;
  player.makePictureLayer();
  player.load(broken);
  player.play();
  const auto errorOfFFmpeg = [&log] {
    const std::vector<Record> records = log.records();
    return std::any_of(records.begin(), records.end(), [](const Record& record) {
      return record.category == ThirdPartyMessages::ffmpegCategory && record.level == spdlog::level::err;
    });
  };
  EXPECT_TRUE(testing::processEventsUntil(errorOfFFmpeg));
}

INSTANTIATE_TEST_SUITE_P(Damages, BrokenMovieTest,
                         ::testing::Values(Damage{"IndexCutOff", cutOffIndex},
                                           Damage{"PicturesScrambled", scramblePictures}),
                         [](const ::testing::TestParamInfo<Damage>& info) { return info.param.name; });

}  // namespace
}  // namespace quorvel
