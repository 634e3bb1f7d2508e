// Movies played through the library detail's player with the third-party libraries' messages routed
// into the log. The test's display has no hardware decoder, so Qt's player looks for each kind in vain
// every time a movie is opened, and decodes in software.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QVideoFrame>
#include <QVideoSink>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

extern "C" {
#include <libavutil/log.h>
}

#include "AppShell/Services/ThirdPartyMessages.h"
#include "EventLoopWaits.h"
#include "Export/Engine/ExportTestMovie.h"
#include "ProductServices/Players/LiveLibraryPlayer.h"
#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "StandardErrorCapture.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using Record = QuorvelCore::LogCapture::Record;

// One second at 30 pictures a second.
constexpr std::int64_t movieMicroseconds = 1'000'000;

bool atWarningOrAbove(const Record& record) { return record.level >= spdlog::level::warn; }

class ThirdPartyMessagesPlaybackTest : public ::testing::Test {
 protected:
  static QApplication* application() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("QT_MEDIA_BACKEND", "ffmpeg", 1);
    static int argc = 1;
    static char name[] = "AppShellPlaybackTests";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }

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

  // Plays `movie` until it showed a picture of its second half.
  void playIntoSecondHalf(LiveLibraryPlayer& player, const fs::path& movie) {
    std::atomic<std::int64_t> latest{-1};
    QVideoSink* sink = player.makePictureLayer();
    const QMetaObject::Connection shown = QObject::connect(
        sink, &QVideoSink::videoFrameChanged,
        [&latest](const QVideoFrame& frame) { latest = std::max<std::int64_t>(latest, frame.startTime()); });
    player.load(movie);
    player.play();
    testing::processEventsUntil([&] { return latest >= movieMicroseconds / 2; });
    QObject::disconnect(shown);
    player.unload();
  }

  std::unique_ptr<QApplication> app_{application()};
  testing::TemporaryFolder folder_;
  fs::path recording_ = folder_ / "Recording.mov";
  fs::path silent_ = folder_ / "Silent.mov";
};

TEST_F(ThirdPartyMessagesPlaybackTest, MoviesPlayWithNothingAtWarningInTheLogAndNothingOnStandardError) {
  const QuorvelCore::LogCapture log;
  std::string standardError;
  {
    const testing::StandardErrorCapture capture;
    LiveLibraryPlayer player;
    playIntoSecondHalf(player, recording_);
    playIntoSecondHalf(player, silent_);
    playIntoSecondHalf(player, recording_);
    standardError = capture.textBesidesTheLog();
  }
  const std::vector<Record> records = log.records();
  std::vector<Record> loud;
  std::copy_if(records.begin(), records.end(), std::back_inserter(loud), atWarningOrAbove);
  EXPECT_THAT(loud, ::testing::IsEmpty());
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
