/*
 * Checks how the sound of a movie becomes a 16 kHz WAV file with its long silences shortened. The
 * first three tests call the arithmetic directly: the silence due before a sound, the part of it
 * that is kept, and the way from a time in the file back to a time in the movie. The others write
 * a small movie into a temporary folder, run the extraction to its end and compare the returned
 * record with what is on disk. Record and samples have to agree, because the skips in the record
 * are what restore movie times once silence has been left out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <utility>
#include <vector>

#include "QuorvelCore/TemporaryFolder.h"
#include "RunToEnd.h"
#include "SpeechWavHeader.h"
#include "TestMovie.h"
#include "UnderstandingLive/MovieAudioExtractor.h"

namespace quorvel {
namespace {

using testing::TemporaryFolder;
using testing::TestSoundTrack;

// The result has three outcomes: an error, a success without a value when the movie has no sound,
// and a success with the record of the file written. Tests therefore check the outer result before
// they look into the optional.
Expected<std::optional<ExtractedAudio>, UnderstandingError> extract(const std::filesystem::path& movie,
                                                                    const std::filesystem::path& destination,
                                                                    bool cancelled = false) {
  return testing::runToEnd(MovieAudioExtractor::extract(movie, destination), cancelled);
}

// The silence due is the start in frames less the frames already written, and never below zero. A
// start of 2.0 s at 16000 is frame 32000, so with 31990 written 10 are missing; 1.99 s is frame
// 31840, already passed, and gives 0.
TEST(MovieAudioExtractorTest, SilentFramesRoundToTheNearestFrame) {
  struct Case {
    double start;
    std::int64_t written;
    std::int64_t rate;
    std::int64_t expected;
  };
  // Starts that are no usable number give no silence instead of reaching an integer conversion.
  // The 3000000000 s case is finite, and its 48000000000000 frames would fit in 64 bits, yet it
  // too has to give 0.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  const std::vector<Case> cases = {
      {1.25, 0, 2, 3},  // 2.5 goes away from zero
      {0.25, 0, 2, 1},    {2.0, 31990, 16000, 10}, {1.99, 31990, 16000, 0},     {1.0, 20000, 16000, 0},
      {nan, 0, 16000, 0}, {infinity, 0, 16000, 0}, {3000000000.0, 0, 16000, 0}, {1.5, 0, 16000, 24000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MovieAudioExtractor::silentFrames(c.start, c.written, c.rate), c.expected)
        << c.start << " " << c.written << " " << c.rate;
  }
  // A rate of zero gives a length of zero instead of a division by zero.
  EXPECT_EQ((ExtractedAudio{"a.wav", 100, 0, {}}.seconds()), 0);
  EXPECT_EQ((ExtractedAudio{"a.wav", 48000, 16000, {}}.seconds()), 3);
}

// The amount kept is the least of three: the silence itself, one pause, and what remains of the
// allowance for the whole file.
TEST(MovieAudioExtractorTest, EachSilenceKeepsAPauseAndAllOfThemAMinute) {
  struct Case {
    std::int64_t frames;
    std::int64_t kept;
    std::int64_t expected;
  };
  const std::int64_t pause = MovieAudioExtractor::longestKeptPause;
  const std::int64_t all = MovieAudioExtractor::largestKeptSilence;
  // Negative lengths keep nothing, and the largest 64-bit length must not overflow on its way to
  // one pause. With 10 frames of the allowance left a full pause shrinks to 10; once the total is
  // 7 beyond the allowance the answer is 0, not -7.
  const std::vector<Case> cases = {
      {0, 0, 0},
      {-5, 0, 0},
      {100, 0, 100},
      {pause + 1, 0, pause},
      {INT64_MAX, 0, pause},
      {pause, all - 10, 10},
      {pause, all, 0},
      {pause, all + 7, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MovieAudioExtractor::keptSilence(c.frames, c.kept), c.expected) << c.frames << " " << c.kept;
  }
}

TEST(MovieAudioExtractorTest, FileTimesBecomeMovieTimesPastEachSkippedSilence) {
  // Each skip pairs a frame of the file with all the frames left out up to there, a running total
  // and not the length of that one gap. At 3.0 s, frame 300, the shift is 1050 frames, so 13.5 s;
  // adding both entries would give 23.5 s.
  const ExtractedAudio audio{"a.wav", 64000, 100, {{100, 1000}, {300, 1050}}};
  // The time is rounded to a frame before the skips are looked up: 0.996 s is frame 99.6, which
  // counts as 100 and so lies past the first skip, while 0.99 s is frame 99 and stays as it is. A
  // time before the start passes through unshifted.
  const std::vector<std::pair<double, double>> cases = {
      {0.0, 0.0}, {0.99, 0.99}, {0.996, 10.996}, {1.0, 11.0}, {2.5, 12.5}, {3.0, 13.5}, {-1.0, -1.0},
  };
  for (const auto& [file, movie] : cases) {
    EXPECT_DOUBLE_EQ(audio.movieSeconds(file), movie) << file;
  }
  // Without a rate the skips cannot be turned into seconds, so the file's time comes back
  // unchanged.
  EXPECT_EQ((ExtractedAudio{"a.wav", 100, 0, {{10, 10}}}.movieSeconds(2.0)), 2.0);
}

TEST(MovieAudioExtractorTest, SoundThatStartsLateBeginsWithAPauseAndKeepsItsMovieTime) {
  TemporaryFolder folder;
  const auto movie = folder / "late.mov";
  testing::writeTestMovie(movie, {TestSoundTrack{.firstSample = 24000, .samples = testing::constantSound(8000, 8000)}});
  // Neither of these two folders exists yet, so the extraction has to make them.
  const auto destination = folder / "made" / "on demand" / "sound.wav";

  const auto extracted = extract(movie, destination);
  ASSERT_TRUE(extracted) << extracted.error().reason();
  ASSERT_TRUE(extracted->has_value());
  // Half the pause, the half second left out, the other half just before the sound.
  EXPECT_EQ(**extracted, (ExtractedAudio{destination, 24000, 16000, {{8000, 8000}}}));
  // One second into the file is frame 16000, past the skip at 8000, so the 8000 frames left out
  // are added: 24000 frames, or 1.5 s, where the track's sound begins.
  EXPECT_EQ((*extracted)->movieSeconds(1.0), 1.5);
  const auto samples = testing::wavSamples(destination);
  ASSERT_EQ(samples.size(), 24000U);
  EXPECT_TRUE(std::all_of(samples.begin(), samples.begin() + 16000, [](std::int16_t s) { return s == 0; }));
  // At half volume.
  EXPECT_TRUE(std::all_of(samples.begin() + 16000, samples.end(), [](std::int16_t s) { return s == 4000; }));
}

// The file grows with the sound and the number of gaps, not with the length of the movie: an hour
// with 1.5 s of sound takes 3.5 s, or 56000 frames.
TEST(MovieAudioExtractorTest, SoundFarApartTakesTheRoomOfItsOwnSoundAndAPauseForEachGap) {
  TemporaryFolder folder;
  const auto movie = folder / "far apart.mov";
  const std::int64_t second = 16000;
  testing::writeTestMovie(
      movie, {TestSoundTrack{.firstSample = 100 * second, .samples = testing::constantSound(8000, second / 2)},
              TestSoundTrack{.firstSample = 3600 * second, .samples = testing::constantSound(8000, second)}});
  const auto destination = folder / "sound.wav";

  const auto extracted = extract(movie, destination);
  ASSERT_TRUE(extracted && extracted->has_value());
  // A pause, half a second of sound, a pause, a second of sound.
  const std::int64_t secondGap = 3600 * second - 100 * second - second / 2;
  // Each cut falls in the middle of its kept pause, at 0.5 s and 2 s of the file. The first leaves
  // out 99 of 100 s. The second gap lasts 3499.5 s and loses 3498.5, so the running total becomes
  // 3597.5 s.
  EXPECT_EQ(**extracted, (ExtractedAudio{destination,
                                         4 * second - second / 2,
                                         16000,
                                         {{second / 2, 99 * second}, {2 * second, 99 * second + secondGap - second}}}));
  // The header takes 44 bytes and each mono frame two, so the size shows that the silence left out
  // was not written.
  EXPECT_EQ(std::filesystem::file_size(destination), 44U + 2 * (4 * second - second / 2));
  // Times on both sides of each cut: 0.25 s lies before the first and is unshifted, 1.75 s is in
  // the second pause but before its cut, and 2.25 s is after it, 0.25 s ahead of the sound at 3600
  // s.
  const std::vector<std::pair<double, double>> times = {
      {0.25, 0.25}, {1.0, 100.0}, {1.75, 100.75}, {2.25, 3599.75}, {2.5, 3600.0}};
  for (const auto& [file, movieTime] : times) {
    EXPECT_DOUBLE_EQ((*extracted)->movieSeconds(file), movieTime) << file;
  }
}

TEST(MovieAudioExtractorTest, TwoTracksAreMixedAtHalfVolumeEach) {
  TemporaryFolder folder;
  const auto movie = folder / "two.mov";
  testing::writeTestMovie(movie, {TestSoundTrack{.samples = testing::constantSound(8000, 16000)},
                                  TestSoundTrack{.samples = testing::constantSound(-2000, 8000)}});
  const auto extracted = extract(movie, folder / "sound.wav");
  ASSERT_TRUE(extracted && extracted->has_value());
  EXPECT_EQ((*extracted)->frames, 16000);
  const auto samples = testing::wavSamples(folder / "sound.wav");
  ASSERT_EQ(samples.size(), 16000U);
  // While both tracks sound, 8000 / 2 - 2000 / 2 = 3000. After the shorter one ends the longer
  // stays at 8000 / 2 = 4000: its share does not rise to fill the room.
  EXPECT_TRUE(std::all_of(samples.begin(), samples.begin() + 8000, [](std::int16_t s) { return s == 3000; }));
  EXPECT_TRUE(std::all_of(samples.begin() + 8000, samples.end(), [](std::int16_t s) { return s == 4000; }));
}

TEST(MovieAudioExtractorTest, ThreeSecondsOfStereoAtAnotherRateGiveThreeSecondsAtSixteenKilohertz) {
  TemporaryFolder folder;
  const auto movie = folder / "stereo.mov";
  testing::writeTestMovie(
      movie,
      {TestSoundTrack{.sampleRate = 48000, .channels = 2, .samples = testing::constantSound(10000, 3 * 48000, 2)}},
      true);
  const auto destination = folder / "sound.wav";
  const auto extracted = extract(movie, destination);
  ASSERT_TRUE(extracted && extracted->has_value());
  EXPECT_EQ((*extracted)->frames, 48000);
  EXPECT_EQ((*extracted)->seconds(), 3);

  const std::string bytes = testing::readFile(destination);
  // Three seconds at 16000 frames of one 16-bit channel are 96000 bytes, so this also shows that
  // the two channels became one.
  ASSERT_EQ(bytes.size(), 44U + 96000U);
  EXPECT_EQ(bytes.substr(0, 44), testing::speechWavHeader(48000, 16000));
  // Away from the edges, where the resampler's filter sees only part of the sound, the level holds.
  const auto samples = testing::wavSamples(destination);
  EXPECT_TRUE(
      std::all_of(samples.begin() + 100, samples.end() - 100, [](std::int16_t s) { return std::abs(s - 5000) <= 2; }));
}

// A movie without sound is a success with no value, not an error. The destination's folder must
// not appear either, so it may be made only once there is sound to write.
TEST(MovieAudioExtractorTest, AMovieWithoutSoundGivesNothingAndMakesNothing) {
  TemporaryFolder folder;
  const auto movie = folder / "silent film.mov";
  testing::writeTestMovie(movie, {}, true);
  const auto destination = folder / "not made" / "sound.wav";
  const auto extracted = extract(movie, destination);
  ASSERT_TRUE(extracted);
  EXPECT_FALSE(extracted->has_value());
  EXPECT_FALSE(std::filesystem::exists(destination.parent_path()));
}

TEST(MovieAudioExtractorTest, CancellationEndsTheExtractionAndLeavesNoFile) {
  TemporaryFolder folder;
  const auto movie = folder / "movie.mov";
  testing::writeTestMovie(movie, {TestSoundTrack{.samples = testing::constantSound(100, 16000)}});
  const auto destination = folder / "sound.wav";
  // The last argument asks for the extraction to be cancelled. The destination's folder exists
  // already, so a file left behind would show.
  const auto extracted = extract(movie, destination, true);
  ASSERT_FALSE(extracted);
  EXPECT_EQ(extracted.error(), UnderstandingError::cancelled());
  EXPECT_FALSE(std::filesystem::exists(destination));
}

TEST(MovieAudioExtractorTest, InputsThatCannotBeReadAndDestinationsThatCannotBeMade) {
  TemporaryFolder folder;
  testing::writeFile(folder / "not a movie.mov", "just some text, not a movie at all");
  const auto movie = folder / "movie.mov";
  testing::writeTestMovie(movie, {TestSoundTrack{.samples = testing::constantSound(100, 1600)}});
  std::filesystem::create_symlink(movie, folder / "link.mov");

  // The link points to a movie that can be read, so it is refused for being a link. The folder
  // itself is refused as well, with the same error as a missing file.
  for (const auto& source : {folder / "missing.mov", folder / "not a movie.mov", folder / "link.mov", folder.path()}) {
    const auto extracted = extract(source, folder / "sound.wav");
    ASSERT_FALSE(extracted) << source;
    EXPECT_EQ(extracted.error(), UnderstandingError::unreadable()) << source;
    EXPECT_FALSE(std::filesystem::exists(folder / "sound.wav"));
  }

  // A file stands where the destination's folder should be.
  const auto extracted = extract(movie, folder / "movie.mov" / "sound.wav");
  ASSERT_FALSE(extracted);
  // The source is good here, so the error comes from making the destination, and it keeps the
  // system's error number instead of becoming the unreadable one used for bad sources.
  EXPECT_EQ(extracted.error(), UnderstandingError::failed(ENOTDIR));
}

}  // namespace
}  // namespace quorvel
