/*
 * Checks how frames are picked from a movie at a fixed interval and handed one at a time to a
 * visitor, a coroutine whose error ends the reading. The movies are made on the spot from grey
 * pictures, each with a level of its own, so that a list of times and levels shows which frames
 * were delivered. Further tests cover damaged pictures, refused input and cancellation from inside
 * a visit. Two of them put the reader under the screen text reader, with a fake recogniser, to
 * check that they work together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <limits>
#include <memory>
#include <vector>

#include "FrameMovie.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "RunToEnd.h"
#include "Support/TaskEnd.h"
#include "TestMovie.h"
#include "TextPicture.h"
#include "Understanding/Doubles/FakeTextRecogniser.h"
#include "Understanding/Text/ScreenTextReader.h"
#include "UnderstandingLive/MovieFrameReader.h"

namespace quorvel {
namespace {

using testing::runToEnd;

// A small grey picture whose level tells the frames apart.
PixelImage grey(std::uint8_t level) {
  // The low byte is the opaque alpha and the other three carry the same level, so the order of the
  // colours does not matter. The level is widened before the shifts because a byte would be
  // promoted to a signed int, which a level of 128 or more shifted by 24 does not fit.
  return testing::filledPicture(
      48, 32, 0xFF | (std::uint32_t{level} << 8) | (std::uint32_t{level} << 16) | (std::uint32_t{level} << 24));
}

// One byte is enough: it is the first pixel's blue, which in a grey picture equals the other
// colours, and the picture is filled evenly.
std::uint8_t levelOf(const PixelImage& image) { return image.bgra.bytes()[0]; }

// Compared exactly, times included, which works because the times are rounded before they are
// stored.
struct Visited {
  double time;
  std::uint8_t level;
  bool operator==(const Visited&) const = default;
};

// Reads the movie, keeping the time and grey level of each frame visited.
struct Visits {
  // Frames seen before a failure stay here beside the error, so a test can check both.
  std::vector<Visited> seen;
  Expected<void, UnderstandingError> outcome;
};

Visits readFrames(const std::filesystem::path& movie, double every) {
  Visits visits;
  MovieFrameReader reader;
  // The visitor is a named variable because a coroutine lambda keeps its captures in the closure,
  // not in its own frame: the closure has to live until the reading has ended.
  MovieFrameReading::Visitor visit = [&visits](MovieFrame frame) -> Task<Expected<void, UnderstandingError>> {
    // To the microsecond, as the movie keeps its times in tenths of a millisecond.
    visits.seen.push_back({std::round(frame.time * 1e6) / 1e6, levelOf(frame.image)});
    co_return Expected<void, UnderstandingError>{};
  };
  visits.outcome = runToEnd(reader.readFrames(movie, every, visit));
  return visits;
}

// Levels follow the position in the list: 10, 30, 50 and so on. They fit a byte for up to 13
// frames, the last at 250; a fourteenth would wrap round to 14.
std::vector<MovieFrame> framesAt(const std::vector<double>& times) {
  std::vector<MovieFrame> frames;
  for (std::size_t i = 0; i < times.size(); ++i)
    frames.push_back({times[i], grey(static_cast<std::uint8_t>(20 * i + 10))});
  return frames;
}

TEST(MovieFrameReaderTest, DeliversTheFirstFrameAtOrAfterEachWholeInterval) {
  testing::TemporaryFolder folder;
  // A frame 0.4 ms before the mark counts as on it.
  testing::writeFrameMovie(folder / "marks.mov", framesAt({0, 0.5, 0.9996, 1.5, 2.2, 5.0}));
  Visits visits = readFrames(folder / "marks.mov", 1);
  ASSERT_TRUE(visits.outcome.has_value());
  // Marks fall at 0, 1, 2 and so on. The frame at 0.9996 serves mark 1, so 1.5 is passed over; 2.2
  // is the first for mark 2; 5.0 serves marks 3, 4 and 5 but is delivered once.
  EXPECT_EQ(visits.seen, (std::vector<Visited>{{0, 10}, {0.9996, 50}, {2.2, 90}, {5.0, 110}}));

  testing::writeFrameMovie(folder / "sparse.mov", framesAt({0, 3, 6}));
  visits = readFrames(folder / "sparse.mov", 1);
  ASSERT_TRUE(visits.outcome.has_value());
  // A gap over several marks does not repeat a frame or make up for missed visits: the one at 3
  // answers marks 1, 2 and 3 together.
  EXPECT_EQ(visits.seen, (std::vector<Visited>{{0, 10}, {3, 30}, {6, 50}}));
}

// Spoils the signature of the movie's picture number `index` (counted from 0), so that the decoder
// refuses its packet.
void damagePicture(const std::filesystem::path& movie, std::size_t index) {
  std::string bytes = testing::readFile(movie);
  const std::string signature = "\x89PNG\r\n\x1a\n";
  // The first search finds picture 0, and each turn of the loop moves one signature further,
  // starting a byte later so as not to find the same one again.
  std::size_t at = bytes.find(signature);
  for (std::size_t skipped = 0; skipped < index && at != std::string::npos; ++skipped) {
    at = bytes.find(signature, at + 1);
  }
  // A failed assertion returns only from this helper; the test that called it goes on with the
  // movie unspoiled.
  ASSERT_NE(at, std::string::npos);
  // One byte is replaced and none added, so the positions the movie file records for its pictures
  // stay right.
  bytes[at + 1] = 'X';
  testing::writeFile(movie, bytes);
}

TEST(MovieFrameReaderTest, ADamagedPictureCostsOnlyItselfAndAMovieWithoutOneWholePictureFails) {
  testing::TemporaryFolder folder;
  testing::writeFrameMovie(folder / "damaged.mov", framesAt({0, 1, 2, 3, 4, 5, 6}));
  damagePicture(folder / "damaged.mov", 4);
  Visits visits = readFrames(folder / "damaged.mov", 1);
  ASSERT_TRUE(visits.outcome.has_value());
  // Picture 4, at 4 s with level 90, is missing, and the pictures after it still arrive at their
  // own times.
  EXPECT_EQ(visits.seen, (std::vector<Visited>{{0, 10}, {1, 30}, {2, 50}, {3, 70}, {5, 110}, {6, 130}}));

  testing::writeFrameMovie(folder / "ruined.mov", framesAt({0}));
  damagePicture(folder / "ruined.mov", 0);
  visits = readFrames(folder / "ruined.mov", 1);
  EXPECT_TRUE(visits.seen.empty());
  ASSERT_FALSE(visits.outcome.has_value());
  // Only the kind is compared, so the test does not depend on the error's code. With no picture
  // decoded, the reading must fail instead of passing for a movie without pictures, which
  // succeeds.
  EXPECT_EQ(visits.outcome.error().kind, UnderstandingError::Kind::failed);
}

TEST(MovieFrameReaderTest, AMovieWithoutPicturesIsReadWithoutVisits) {
  testing::TemporaryFolder folder;
  testing::writeTestMovie(folder / "sound.mov", {{.samples = testing::constantSound(1000, 16000)}});
  const Visits visits = readFrames(folder / "sound.mov", 1);
  EXPECT_TRUE(visits.outcome.has_value());
  EXPECT_TRUE(visits.seen.empty());

  ScreenTextReader reader(std::make_shared<MovieFrameReader>(), std::make_shared<FakeTextRecogniser>());
  // The whole path agrees: no frames is an empty scan, not an error.
  EXPECT_EQ(runToEnd(reader.scan(folder / "sound.mov")), ScreenTextScan{});
}

TEST(MovieFrameReaderTest, RefusesBadIntervalsAndWhatIsNoMovie) {
  testing::TemporaryFolder folder;
  testing::writeFrameMovie(folder / "good.mov", framesAt({0}));
  testing::writeFile(folder / "text.mov", "no movie here");
  std::filesystem::create_symlink(folder / "good.mov", folder / "link.mov");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  // NaN needs its own case because comparisons with it are false: a check for intervals of zero or
  // less would let it through.
  for (const double every : {0.0, -1.0, infinity, nan}) {
    EXPECT_EQ(readFrames(folder / "good.mov", every).outcome, unexpected(UnderstandingError::unreadable())) << every;
  }
  // The link leads to a good movie and is refused all the same. The last path is relative, so it
  // does not name the movie in the temporary folder.
  for (const std::filesystem::path& path : {folder / "text.mov", folder / "link.mov", folder / "missing.mov",
                                            folder.path(), std::filesystem::path("good.mov")}) {
    EXPECT_EQ(readFrames(path, 1).outcome, unexpected(UnderstandingError::unreadable())) << path;
  }
}

TEST(MovieFrameReaderTest, AVisitsErrorEndsTheReading) {
  testing::TemporaryFolder folder;
  testing::writeFrameMovie(folder / "three.mov", framesAt({0, 1, 2}));
  int visits = 0;
  MovieFrameReader reader;
  MovieFrameReading::Visitor failSecond = [&visits](MovieFrame) -> Task<Expected<void, UnderstandingError>> {
    // The reading has to return this very error, code included, and the count of two shows that
    // the third frame was not visited.
    if (++visits == 2) co_return unexpected(UnderstandingError::failed(9));
    co_return Expected<void, UnderstandingError>{};
  };
  EXPECT_EQ(runToEnd(reader.readFrames(folder / "three.mov", 1, failSecond)),
            unexpected(UnderstandingError::failed(9)));
  EXPECT_EQ(visits, 2);
}

TEST(MovieFrameReaderTest, CancellingTheTaskEndsTheReadingBeforeTheNextVisit) {
  testing::TemporaryFolder folder;
  testing::writeFrameMovie(folder / "three.mov", framesAt({0, 1, 2}));
  MovieFrameReader reader;
  // The visitor needs the handle of the task it runs in, which exists only once spawn has
  // returned. It waits on the future until the handle is set, so it cannot run ahead of it; the
  // future is shared because both the visitor and the test read it.
  std::promise<TaskHandle<Expected<void, UnderstandingError>>> handed;
  std::shared_future<TaskHandle<Expected<void, UnderstandingError>>> handle = handed.get_future().share();
  int visits = 0;
  MovieFrameReading::Visitor cancelAtFirst = [&](MovieFrame) -> Task<Expected<void, UnderstandingError>> {
    ++visits;
    handle.get().cancel();
    // The visit itself succeeds, so the cancelled outcome can come only from the reading noticing
    // the cancellation before it goes on to the frame at 1 s.
    co_return Expected<void, UnderstandingError>{};
  };
  SerialExecutor executor("test.frames");
  handed.set_value(spawn(executor, [&] { return reader.readFrames(folder / "three.mov", 1, cancelAtFirst); }));
  EXPECT_EQ(testing::endedWith(handle.get(), "the reading"), unexpected(UnderstandingError::cancelled()));
  EXPECT_EQ(visits, 1);
}

TEST(MovieFrameReaderTest, AStillRecordingIsReadOnceByTheScreenTextReader) {
  testing::TemporaryFolder folder;
  const testing::TextPicture still = testing::drawText(160, 48, {{"Hello", 10, 30}}, 20);
  std::vector<MovieFrame> frames;
  // 75 frames at 25 a second run from 0 to 2.96 s, so one frame a second gives three to check, at
  // 0, 1 and 2 s.
  for (int frame = 0; frame < 75; ++frame) frames.push_back({frame / 25.0, still.image});
  testing::writeFrameMovie(folder / "still.mov", frames);
  const auto recogniser = std::make_shared<FakeTextRecogniser>(FakeTextRecogniser::sample());
  ScreenTextReader reader(std::make_shared<MovieFrameReader>(), recogniser);
  const auto scan = runToEnd(reader.scan(folder / "still.mov"));
  ASSERT_TRUE(scan.has_value());
  EXPECT_EQ(scan->framesChecked, 3);
  EXPECT_EQ(scan->framesRecognised, 1);
  EXPECT_EQ(scan->framesUnchanged, 2);
  // The lines are the fake recogniser's sample, not the drawn word. Recognised once at 0 s, they
  // last until 2 s because the two unchanged frames extend them.
  EXPECT_EQ(scan->text.lines, (std::vector<ShownText>{{"Bread and coffee", 0, 2}, {"Total 12.40", 0, 2}}));
  // A single request confirms that unchanged frames do not reach the recogniser, and its width
  // that the picture arrived at full size.
  ASSERT_EQ(recogniser->requests().size(), 1u);
  EXPECT_EQ(std::get<PixelImage>(recogniser->requests()[0].source).width, 160);
}

}  // namespace
}  // namespace quorvel
