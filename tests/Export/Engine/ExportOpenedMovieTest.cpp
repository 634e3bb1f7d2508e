/*
 * Movies with known contents are written to a temporary folder, opened through ExportOpenedMovie,
 * and compared with what went in: the tracks, the frame times, the sizes, or the error. The tests
 * build on one another's subject: load reads a file in full, reopen takes the listing of an
 * earlier load in its place, and ExportMovieListings is handed a loader and decides when to call
 * it. The fixture gives one fixed file name, so writing a second movie in a test replaces the
 * first, and the tests for outdated listings depend on that.
 */
#include "Export/Engine/ExportOpenedMovie.h"

#include <gtest/gtest.h>

#include <fstream>

#include "Export/Engine/ExportMovieListings.h"
#include "ExportTestMovie.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

using testing::ExportTestMovie;
using testing::ExportTestTone;
using testing::ExportTestVideo;

class ExportOpenedMovieTest : public ::testing::Test {
 protected:
  // The path is the same at every call and comes back even when the writer stopped at a failed
  // assertion, because such an assertion leaves only the function it stands in.
  std::filesystem::path write(const ExportTestMovie& movie) {
    const std::filesystem::path file = folder / "Recording.mov";
    testing::writeExportTestMovie(file, movie);
    return file;
  }

  // gtest builds a new fixture object for each test, so no movie is carried from one test to the
  // next.
  testing::TemporaryFolder folder;
};

struct OpenerTrackCase {
  const char* what;
  std::vector<ExportTestTone> tones;
  bool hasSound;
  bool hasMicrophone;
  // Stream indexes in the file. The writer adds the video stream first, as 0, so the first tone is
  // 1 and the second is 2; nullopt stands for no such track.
  std::optional<int> sound;
  std::optional<int> microphone;
};

TEST_F(ExportOpenedMovieTest, TellsTheMicrophoneFromTheSoundByTheTrackNameAlone) {
  // The name must match in case as well: "microphone" counts as sound. Of two unnamed tracks the
  // first becomes the sound and the second is reported as neither.
  const std::vector<OpenerTrackCase> cases{
      {"sound then microphone", {{"Computer"}, {"Microphone"}}, true, true, 1, 2},
      {"only a microphone", {{"Microphone"}}, false, true, std::nullopt, 1},
      {"lower case is sound", {{"microphone"}}, true, false, 1, std::nullopt},
      {"two unnamed: the first is sound", {{std::nullopt}, {std::nullopt}}, true, false, 1, std::nullopt},
      {"no sound", {}, false, false, std::nullopt, std::nullopt},
  };
  for (const OpenerTrackCase& c : cases) {
    SCOPED_TRACE(c.what);
    ExportTestMovie movie;
    movie.tones = c.tones;
    const auto opened = ExportOpenedMovie::load(write(movie), ExportCancellation());
    ASSERT_TRUE(opened) << static_cast<int>(opened.error().kind);
    EXPECT_EQ(opened->facts().hasSound, c.hasSound);
    EXPECT_EQ(opened->facts().hasMicrophone, c.hasMicrophone);
    EXPECT_EQ(opened->sound(), c.sound);
    EXPECT_EQ(opened->microphone(), c.microphone);
    // With the file gone, a writer that stops before it opens its output cannot leave the previous
    // case's movie to be loaded in this one's place.
    std::filesystem::remove(folder / "Recording.mov");
  }
}

TEST_F(ExportOpenedMovieTest, ListsEveryFrameTimeWithTheTrackEndAndRate) {
  ExportTestMovie movie;
  movie.frameCount = 25;
  movie.framesPerSecond = 25;
  const auto opened = ExportOpenedMovie::load(write(movie), ExportCancellation());
  ASSERT_TRUE(opened);
  const ExportSource& facts = opened->facts();
  // The whole list is compared, not just its length: 25 pictures at 25 per second, one second in
  // all.
  EXPECT_EQ(facts.frames, ExportFrames::regular(25, 25));
  EXPECT_DOUBLE_EQ(facts.framesPerSecond, 25.0);
  EXPECT_EQ(facts.pixelSize, (ExportPixelSize{64, 48}));
  EXPECT_EQ(opened->storedSize(), (ExportPixelSize{64, 48}));
}

TEST_F(ExportOpenedMovieTest, RepeatedTimesCountOnce) {
  ExportTestMovie movie;
  movie.video = ExportTestVideo::intra;
  movie.frameCount = 4;
  // Pairs of presentation and decoding stamps. The first two pictures are both shown at tick 1,
  // while the decoding stamps still rise by one each and stay at or below the presentation stamps,
  // as FFmpeg's muxer demands. Shown at 1, 1, 2 and 3, four pictures leave three times, and the
  // last lies two ticks of 1/30 s after the first.
  movie.stamps = {{1, 0}, {1, 1}, {2, 2}, {3, 3}};
  const auto opened = ExportOpenedMovie::load(write(movie), ExportCancellation());
  ASSERT_TRUE(opened);
  const auto& times = opened->facts().frames.times();
  ASSERT_EQ(times.size(), 3U);
  EXPECT_NEAR(times[2].seconds() - times[0].seconds(), 2.0 / 30, 1e-9);
}

TEST_F(ExportOpenedMovieTest, FramesBeforeTheEditAreNoFrames) {
  ExportTestMovie movie;
  movie.video = ExportTestVideo::intra;
  movie.frameCount = 6;
  // Two of the six pictures lie before time zero, so four are left, at ticks 0 to 3.
  movie.stamps = {{-2, -2}, {-1, -1}, {0, 0}, {1, 1}, {2, 2}, {3, 3}};
  const auto opened = ExportOpenedMovie::load(write(movie), ExportCancellation());
  ASSERT_TRUE(opened);
  const auto& times = opened->facts().frames.times();
  // Fatal, because front() below must not be called on an empty list.
  ASSERT_FALSE(times.empty());
  EXPECT_EQ(times.size(), 4U);
  // Half a frame of tolerance is narrow enough to tell tick 0 from its neighbours at -1 and 1.
  EXPECT_NEAR(times.front().seconds(), 0.0, 0.5 / 30);
}

TEST_F(ExportOpenedMovieTest, AQuarterTurnSwapsTheDisplayedSides) {
  ExportTestMovie movie;
  movie.width = 96;
  movie.height = 48;
  movie.rotation = 90;
  movie.frameCount = 3;
  const auto opened = ExportOpenedMovie::load(write(movie), ExportCancellation());
  ASSERT_TRUE(opened);
  // The turn is applied to the displayed size only: 96 x 48 is shown as 48 x 96, while the stored
  // size stays as it was coded.
  EXPECT_EQ(opened->facts().pixelSize, (ExportPixelSize{48, 96}));
  EXPECT_EQ(opened->storedSize(), (ExportPixelSize{96, 48}));
  EXPECT_TRUE(opened->transform().isQuarterTurn());
}

TEST_F(ExportOpenedMovieTest, WhatIsNoMovieWithVideoIsUnreadable) {
  // Every failure in this test must give this one kind, whether the file lacks video, is no movie,
  // is cut short or does not exist.
  const auto unreadable = ExportError::of(ExportError::Kind::sourceUnreadable);

  ExportTestMovie soundOnly;
  soundOnly.video = ExportTestVideo::none;
  soundOnly.tones = {{"Computer"}};
  soundOnly.soundSeconds = 1;
  EXPECT_EQ(ExportOpenedMovie::load(write(soundOnly), ExportCancellation()).error(), unreadable);

  const std::filesystem::path garbage = folder / "garbage.mov";
  testing::writeFile(garbage, std::string(4096, '\x5a'));
  EXPECT_EQ(ExportOpenedMovie::load(garbage, ExportCancellation()).error(), unreadable);

  // Cut short, a movie whose header comes last has none; one in fragments, as recordings are written,
  // keeps its header and the duration it states, but not the pictures.
  for (const bool fragmented : {false, true}) {
    ExportTestMovie whole;
    whole.frameCount = 60;
    whole.tones = {{"Computer"}};
    whole.fragmented = fragmented;
    const std::filesystem::path file = write(whole);
    // The uncut file has to open first; otherwise a refusal further down would say nothing about
    // the cut.
    ASSERT_TRUE(ExportOpenedMovie::load(file, ExportCancellation()));
    const std::string bytes = testing::readFile(file);
    for (const std::size_t kept : {std::size_t{4096}, bytes.size() / 2}) {
      const std::filesystem::path cut = folder / "cut.mov";
      testing::writeFile(cut, bytes.substr(0, kept));
      const auto opened = ExportOpenedMovie::load(cut, ExportCancellation());
      // The text after << is evaluated only when the assertion fails, which is when `opened` holds
      // a movie, so reading its facts there is valid.
      ASSERT_FALSE(opened) << (fragmented ? "fragmented" : "whole") << ", cut to " << kept
                           << " bytes: " << opened->facts().frames.count() << " pictures";
      EXPECT_EQ(opened.error(), unreadable);
    }
  }

  EXPECT_EQ(ExportOpenedMovie::load(folder / "gone.mov", ExportCancellation()).error(), unreadable);
}

TEST_F(ExportOpenedMovieTest, ACancelledListingStopsAndAListingOpensOnlyTheFileItWasMadeFrom) {
  ExportTestMovie movie;
  movie.frameCount = 25;
  const std::filesystem::path file = write(movie);
  ExportCancellation cancelled;
  // Cancelled before the load begins, so the load has to notice it while listing. The object stays
  // cancelled, which is why the next load gets a new one.
  cancelled.cancel();
  const auto stopped = ExportOpenedMovie::load(file, cancelled);
  ASSERT_FALSE(stopped) << "a cancelled listing went on to the end";
  EXPECT_EQ(stopped.error(), ExportError::of(ExportError::Kind::cancelled));

  const auto listed = ExportOpenedMovie::load(file, ExportCancellation());
  ASSERT_TRUE(listed);
  // No cancellation is passed here: the listing stands in for the pass over the file, and the
  // result must equal that of the full load.
  const auto again = ExportOpenedMovie::reopen(file, listed->listing());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->facts(), listed->facts());
  EXPECT_EQ(again->video(), listed->video());
  EXPECT_EQ(again->storedSize(), listed->storedSize());

  movie.frameCount = 10;
  // The path is unchanged and the file behind it now has 10 pictures instead of 25, so a listing
  // matched by path alone would be taken wrongly.
  ASSERT_EQ(write(movie), file);
  EXPECT_FALSE(ExportOpenedMovie::reopen(file, listed->listing())) << "the file was written anew";
  EXPECT_FALSE(ExportOpenedMovie::reopen(folder / "gone.mov", listed->listing()));
}

TEST_F(ExportOpenedMovieTest, SharedListingsListAFileOnceUntilItIsWrittenAnew) {
  int passes = 0;
  // Counts the real loads. The listings call this loader only when they have no valid answer of
  // their own, so `passes` shows whether the second open was served without one.
  ExportMovieListings listings([&](const std::filesystem::path& url, const ExportCancellation& cancellation) {
    ++passes;
    return ExportOpenedMovie::load(url, cancellation);
  });
  ExportTestMovie movie;
  movie.frameCount = 25;
  const std::filesystem::path file = write(movie);
  const ExportCancellation going;
  const auto first = listings.open(file, going);
  const auto second = listings.open(file, going);
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->facts(), first->facts());
  EXPECT_EQ(passes, 1);

  movie.frameCount = 10;
  write(movie);
  const auto rewritten = listings.open(file, going);
  ASSERT_TRUE(rewritten);
  // The count of 10 shows that the new file was read, and the second pass that the old listing was
  // dropped rather than patched.
  EXPECT_EQ(rewritten->facts().frames.count(), 10);
  EXPECT_EQ(passes, 2);
}

}  // namespace
}  // namespace quorvel
