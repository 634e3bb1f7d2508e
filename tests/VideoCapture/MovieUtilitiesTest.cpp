/*
 * Checks copyMovie, playableDuration and appSoundTrack on real files. One synthetic movie of 3.5
 * seconds is recorded for the whole suite; the tests copy it, link to it or write shortened
 * versions into folders of their own, and never write to it directly. Results are read back
 * through movieFacts, the raw bytes, or a decoder that counts the pictures it refuses.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "MovieFacts.h"
#include "MovieFiles/MovieContainer.h"
#include "MovieFiles/NamedTrackMovie.h"
#include "QuorvelCore/FFmpeg/FFmpegPointers.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "SyntheticRecording.h"
#include "UnderstandingLive/RunToEnd.h"
#include "VideoCapture/AppSoundTrack.h"
#include "VideoCapture/MovieCopy.h"
#include "VideoCapture/PlayableDuration.h"

namespace quorvel {
namespace {

using ::quorvel::testing::movieFacts;
using ::quorvel::testing::readFile;
using ::quorvel::testing::SyntheticRecording;
using ::quorvel::testing::TemporaryFolder;

class MovieUtilitiesTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so movie() and duration_ are ready in each of
  // them. Changing the recording here changes the numbers that the tests below rely on.
  static void SetUpTestSuite() {
    folder_ = new TemporaryFolder;
    SyntheticRecording recording;
    recording.seconds = 3.5;
    recording.width = 160;
    recording.height = 120;
    // Written in fragments of a second, the movie can still be read when its tail is missing,
    // which the tests that cut it need.
    recording.fragmentInterval = 1.0;
    duration_ = ::quorvel::testing::recordSyntheticMovie(*folder_ / "movie.mov", recording).duration;
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static std::filesystem::path movie() { return *folder_ / "movie.mov"; }

  static TemporaryFolder* folder_;
  static double duration_;
};

TemporaryFolder* MovieUtilitiesTest::folder_ = nullptr;
double MovieUtilitiesTest::duration_ = 0;

TEST_F(MovieUtilitiesTest, ACopyEndsEveryTrackAtItsEndAndKeepsTheMicrophonesName) {
  struct Case {
    std::optional<double> upTo;
    double end;
  };
  // One copy ends in the middle of the movie and one runs to its end, where the recorder's own
  // duration is the measure.
  for (const Case& example : {Case{2.5, 2.5}, Case{std::nullopt, duration_}}) {
    SCOPED_TRACE(example.end);
    TemporaryFolder folder;
    const auto copy = folder / "copy.mov";
    ASSERT_TRUE(copyMovie(movie(), copy, example.upTo));
    const auto tracks = movieFacts(copy);
    ASSERT_TRUE(tracks);
    ASSERT_EQ(tracks->size(), 3u);
    // The video may miss the asked end by one picture at 30 a second, the sound tracks by 1024
    // samples at 48 kHz, about 21 ms.
    EXPECT_NEAR((*tracks)[0].end, example.end, 1 / 30.0);
    EXPECT_NEAR((*tracks)[1].end, example.end, 1024 / 48'000.0);
    EXPECT_NEAR((*tracks)[2].end, example.end, 1024 / 48'000.0);
    EXPECT_EQ((*tracks)[2].name, "Microphone");
    // Looks for the name in the file's bytes, where the text directly follows its "name" type, so
    // the check does not rest on storedTrackName alone.
    EXPECT_NE(readFile(copy).find("nameMicrophone"), std::string::npos);
  }
}

TEST_F(MovieUtilitiesTest, ACopyNeverOpensWhatIsAlreadyAtItsNameAndLeavesNothingWhenItFailsOrIsCancelled) {
  TemporaryFolder folder;
  const std::string original = readFile(movie());
  // A hard link makes the target a second name of the source itself. Opening it for writing would
  // truncate the very movie being copied, which the comparison of the bytes below would show.
  ASSERT_EQ(::link(movie().c_str(), (folder / "linked.mov").c_str()), 0);
  const auto refused = copyMovie(movie(), folder / "linked.mov", 1.0);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().detail, "File exists");
  EXPECT_EQ(readFile(movie()), original);

  ::quorvel::testing::writeFile(folder / "notes.mov", "not a movie");
  const auto unreadable = copyMovie(folder / "notes.mov", folder / "copy.mov", std::nullopt);
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(unreadable.error().detail, "the movie cannot be copied without re-encoding");
  EXPECT_FALSE(std::filesystem::exists(folder / "copy.mov"));

  // copyMovie is an ordinary call, so it is wrapped in a coroutine to give it a task whose
  // cancellation it can notice.
  auto copying = [&]() -> Task<Expected<void, VideoFileError>> {
    co_return copyMovie(movie(), folder / "copy.mov", std::nullopt);
  };
  const auto cancelled = ::quorvel::testing::runToEnd(copying(), true);
  ASSERT_FALSE(cancelled);
  EXPECT_EQ(cancelled.error().detail, "Operation canceled");
  EXPECT_FALSE(std::filesystem::exists(folder / "copy.mov"));
}

// Where the movie's video sample presented at or after `seconds` lies in the file: its first byte and
// its size.
std::pair<std::int64_t, int> videoSampleAt(const std::filesystem::path& movie, double seconds) {
  auto container = MovieContainer::open(movie);
  // A size of 0 stands for both a movie that does not open and a time past its last picture; the
  // caller asserts on the size before it uses the place.
  if (!container) return {0, 0};
  AVFormatContext* format = container->format();
  const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const OwnedPacket packet(av_packet_alloc());
  while (av_read_frame(format, packet.get()) >= 0) {
    const bool found = packet->stream_index == video &&
                       static_cast<double>(packet->pts) * av_q2d(format->streams[video]->time_base) >= seconds;
    // Taken before the unref, which resets the packet's fields.
    const std::pair<std::int64_t, int> place{packet->pos, packet->size};
    av_packet_unref(packet.get());
    if (found) return place;
  }
  return {0, 0};
}

// The movie's video packets that its decoder refuses.
int refusedPictures(const std::filesystem::path& movie) {
  // A movie that cannot be opened or decoded gives -1, so it cannot pass for one with no refused
  // pictures.
  auto container = MovieContainer::open(movie);
  if (!container) return -1;
  AVFormatContext* format = container->format();
  const AVCodec* codec = nullptr;
  const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (video < 0) return -1;
  const OwnedCodecContext decoder(avcodec_alloc_context3(codec));
  if (avcodec_parameters_to_context(decoder.get(), format->streams[video]->codecpar) < 0 ||
      avcodec_open2(decoder.get(), codec, nullptr) < 0) {
    return -1;
  }
  const OwnedPacket packet(av_packet_alloc());
  const FrameReference frame(av_frame_alloc());
  int refused = 0;
  const auto drain = [&] {
    // Takes out pictures until the decoder wants more input or has ended. Other errors are counted
    // and the loop goes on, since a damaged picture may be reported here and not when its packet
    // is sent.
    for (int received = 0; received != AVERROR(EAGAIN) && received != AVERROR_EOF;) {
      received = avcodec_receive_frame(decoder.get(), frame.get());
      if (received < 0 && received != AVERROR(EAGAIN) && received != AVERROR_EOF) ++refused;
    }
  };
  while (av_read_frame(format, packet.get()) >= 0) {
    if (packet->stream_index == video && avcodec_send_packet(decoder.get(), packet.get()) < 0) ++refused;
    av_packet_unref(packet.get());
    drain();
  }
  // The null packet tells the decoder that no more will come, so it gives out the pictures it was
  // still holding back and their errors are counted too.
  if (avcodec_send_packet(decoder.get(), nullptr) < 0) ++refused;
  drain();
  return refused;
}

TEST_F(MovieUtilitiesTest, ACopyOfAMovieCutShortLeavesOutTheSampleTheCutWentThrough) {
  TemporaryFolder folder;
  const auto [start, size] = videoSampleAt(movie(), 2.5);
  // Also stops the test when no sample was found, and makes half the size at least one byte. A
  // sample of 200 bytes at 1000 then leaves a file of 1100 bytes, ending inside the sample.
  ASSERT_GT(size, 1);
  ::quorvel::testing::writeFile(folder / "cut.mov", readFile(movie()).substr(0, start + size / 2));
  ASSERT_TRUE(copyMovie(folder / "cut.mov", folder / "copy.mov", std::nullopt));
  EXPECT_EQ(refusedPictures(folder / "copy.mov"), 0);
  // The copy must be as long as the cut movie plays, so leaving out the broken sample may not cost
  // whole ones before it.
  const auto playable = playableDuration(folder / "cut.mov");
  ASSERT_TRUE(playable);
  EXPECT_NEAR(playableDuration(folder / "copy.mov").value_or(0), *playable, 1e-3);
}

TEST_F(MovieUtilitiesTest, APlayableLengthCountsOnlyVideoWhoseBytesAreInTheFile) {
  EXPECT_NEAR(playableDuration(movie()).value_or(0), duration_, 1 / 30.0);

  TemporaryFolder folder;
  const std::string bytes = readFile(movie());
  ::quorvel::testing::writeFile(folder / "cut.mov", bytes.substr(0, bytes.size() * 3 / 4));
  const auto cut = playableDuration(folder / "cut.mov");
  ASSERT_TRUE(cut);
  // The bounds are loose because the cut is made by bytes, not by time: more than the first second
  // must survive, and clearly less than the full length.
  EXPECT_GT(*cut, 1.0);
  EXPECT_LT(*cut, duration_ - 0.3);

  ::quorvel::testing::writeNamedTrackMovie(folder / "sound.mov", {std::nullopt});
  ::quorvel::testing::writeFile(folder / "notes.mov", "not a movie");
  ::quorvel::testing::writeFile(folder / "empty.mov", "");
  // Sound without video has no playable length either, and a file that is no movie, is empty or
  // does not exist gives an absent value, not zero.
  for (const char* name : {"sound.mov", "notes.mov", "empty.mov", "missing.mov"}) {
    EXPECT_FALSE(playableDuration(folder / name)) << name;
  }
}

TEST(AppSoundTrackTest, TheFirstSoundTrackThatIsNotTheMicrophone) {
  struct Case {
    std::vector<std::optional<std::string>> names;
    std::optional<int> track;
  };
  // Tracks count from 0. A track without a name is taken as the app's, only the exact name
  // "Microphone" is passed over, so "microphone" is the app's too, and a movie with nothing but
  // the microphone has none.
  const std::vector<Case> cases = {
      {{"Microphone", std::nullopt}, 1},
      {{"Microphone"}, std::nullopt},
      {{std::nullopt, "Microphone"}, 0},
      {{"microphone"}, 0},
  };
  for (const Case& example : cases) {
    TemporaryFolder folder;
    ::quorvel::testing::writeNamedTrackMovie(folder / "tracks.mov", example.names);
    auto container = MovieContainer::open(folder / "tracks.mov");
    ASSERT_TRUE(container);
    EXPECT_EQ(appSoundTrack(*container->format()), example.track);
  }
}

}  // namespace
}  // namespace quorvel
