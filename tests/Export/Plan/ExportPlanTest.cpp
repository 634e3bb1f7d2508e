/*
 * Pins down the arithmetic behind an export: picture sizes, frame counts, bit rates, expected
 * bytes and file names. The plan functions are called with plain values, so no file is read or
 * written. Besides ordinary values they get zero, negative, NaN and enormous ones, since sizes and
 * durations come from the recording's own data and must give a bounded result, not an overflow.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Export/Plan/ExportFileNames.h"
#include "Export/Plan/ExportPlan.h"
#include "QuorvelCore/Text/GraphemeText.h"

namespace quorvel {
namespace {

constexpr std::int64_t planTestLargest = std::numeric_limits<std::int64_t>::max();

TEST(ExportPlan, GIFSizeKeepsProportionWithinTheWidth) {
  // 1080 × 480 / 1920 is 270. A picture narrower than the chosen width is not enlarged, and an
  // empty one still gets one pixel each way. GIF stores a side in 16 bits, hence the limit of
  // 65,535.
  EXPECT_EQ(ExportPlan::gifSize({1920, 1080}, ExportGIFWidth::w480), (ExportPixelSize{480, 270}));
  EXPECT_EQ(ExportPlan::gifSize({300, 200}, ExportGIFWidth::w480), (ExportPixelSize{300, 200}));
  EXPECT_EQ(ExportPlan::gifSize({0, 0}, ExportGIFWidth::w320), (ExportPixelSize{1, 1}));
  EXPECT_EQ(ExportPlan::gifSize({100, 10'000'000}, ExportGIFWidth::w800).height, 65'535);
  EXPECT_EQ(ExportPlan::gifSize({1, planTestLargest}, ExportGIFWidth::w800).height, 65'535);
}

TEST(ExportPlan, GIFFrameCountsAndParts) {
  // Duration times rate is rounded, with at least one frame: 20.4 gives 20 and 20.5 gives 21.
  EXPECT_EQ(ExportPlan::gifFrameCount(0.01, ExportGIFFrameRate::fps5), 1);
  EXPECT_EQ(ExportPlan::gifFrameCount(2.04, ExportGIFFrameRate::fps10), 20);
  EXPECT_EQ(ExportPlan::gifFrameCount(2.05, ExportGIFFrameRate::fps10), 21);
  EXPECT_EQ(ExportPlan::gifFrameCount(NAN, ExportGIFFrameRate::fps10), 1);
  EXPECT_EQ(ExportPlan::gifFrameCount(1e300, ExportGIFFrameRate::fps25), planTestLargest) << "held, never wrapped";

  // The counts fit a pixel budget for each part, held between 2 and 50 frames. At 800 × 450, 23
  // frames make 8,280,000 pixels; at 1920 × 1457 a third frame would make 8,392,320, which is too
  // many.
  EXPECT_EQ(ExportPlan::gifFramesPerPart({480, 270}), 50);
  EXPECT_EQ(ExportPlan::gifFramesPerPart({800, 450}), 23);
  EXPECT_EQ(ExportPlan::gifFramesPerPart({1000, 1000}), 8);
  EXPECT_EQ(ExportPlan::gifFramesPerPart({1920, 1457}), 2);
  EXPECT_EQ(ExportPlan::gifFramesPerPart({planTestLargest, planTestLargest}), 2);
}

TEST(ExportPlan, EstimateSamplesCentreOnSixteenths) {
  // Eight samples of 13 frames make 104, so a GIF that short gets no samples; one frame more does.
  // For 160 frames the centres lie at 10, 30 and so on up to 150, and each sample starts six
  // frames earlier, at 4, 24 up to 144.
  EXPECT_EQ(ExportPlan::gifEstimateSampleStarts(104), std::nullopt);
  EXPECT_EQ(ExportPlan::gifEstimateSampleStarts(160), (std::vector<std::int64_t>{4, 24, 44, 64, 84, 104, 124, 144}));
  EXPECT_EQ(ExportPlan::gifEstimateSampleStarts(105)->front(), 0);
  const auto far = ExportPlan::gifEstimateSampleStarts(planTestLargest);
  ASSERT_TRUE(far);
  // A sample needs 13 frames from its start, and working out the sixteenths must not overflow on
  // the way.
  for (const std::int64_t start : *far) EXPECT_TRUE(start >= 0 && start <= planTestLargest - 13);
}

TEST(ExportPlan, MovieSizesAndBitRates) {
  // The long side is held to 1920 and the short side to 1080, whichever way the picture stands:
  // 1600 shrinks to 1080, while 2400 shrinks to 1920. Sides are made even, rounding down but not
  // below 2.
  EXPECT_EQ(ExportPlan::movieSize({3840, 2160}, ExportPictureSize::upTo1080p), (ExportPixelSize{1920, 1080}));
  EXPECT_EQ(ExportPlan::movieSize({2560, 1600}, ExportPictureSize::upTo1080p), (ExportPixelSize{1728, 1080}));
  EXPECT_EQ(ExportPlan::movieSize({1080, 2400}, ExportPictureSize::upTo1080p), (ExportPixelSize{864, 1920}));
  EXPECT_EQ(ExportPlan::movieSize({1081, 1081}, ExportPictureSize::original), (ExportPixelSize{1080, 1080}));
  EXPECT_EQ(ExportPlan::movieSize({1, 1}, ExportPictureSize::original), (ExportPixelSize{2, 2}));

  // H.264 gets 0.12 bits per pixel and frame, HEVC 0.07. Twice the frame rate costs 1.6 times the
  // bits. The small picture would come to 483,840 and is lifted to the lower limit; the last line
  // meets the upper one.
  EXPECT_EQ(ExportPlan::videoBitRate(ExportVideoCodec::h264, {1920, 1080}, 30), 7'464'960);
  EXPECT_EQ(ExportPlan::videoBitRate(ExportVideoCodec::hevc, {1920, 1080}, 30), 4'354'560);
  EXPECT_EQ(ExportPlan::videoBitRate(ExportVideoCodec::h264, {1920, 1080}, 60), 11'943'936);
  EXPECT_EQ(ExportPlan::videoBitRate(ExportVideoCodec::hevc, {640, 360}, 30), 1'000'000);
  EXPECT_EQ(ExportPlan::videoBitRate(ExportVideoCodec::h264, {planTestLargest, planTestLargest}, NAN), 60'000'000);
}

TEST(ExportPlan, ExpectedBytesAndTheShortfall) {
  const ExportKind gif{ExportGIFOptions{ExportGIFWidth::w480, ExportGIFFrameRate::fps10}};
  // A GIF is counted as one byte per pixel and frame plus a fixed 65,536, and zero seconds still
  // hold one frame.
  EXPECT_EQ(ExportPlan::expectedBytes(gif, {1920, 1080}, 30, 0), 480 * 270 + 65'536);
  EXPECT_EQ(ExportPlan::expectedBytes(gif, {1920, 1080}, 30, 2), 480 * 270 * 20 + 65'536);
  const ExportKind movie{ExportMovieOptions{ExportVideoCodec::h264, ExportPictureSize::original, {}}};
  // The video alone takes 7,464,960 × 10 / 8 = 9,331,200 bytes; the rest is allowance on top. A
  // negative duration counts as zero.
  EXPECT_EQ(ExportPlan::expectedBytes(movie, {1920, 1080}, 30, 10), 10'484'320 + 65'536);
  EXPECT_EQ(ExportPlan::expectedBytes(movie, {1920, 1080}, 30, -4), 65'536);
  // A forged duration must fail the space check, not turn into a tiny or negative size.
  EXPECT_EQ(ExportPlan::expectedBytes(gif, {1920, 1080}, 30, 1e300), planTestLargest);
  EXPECT_EQ(ExportPlan::expectedBytes(movie, {1920, 1080}, 30, 1e300), planTestLargest);
  // The need is already at the largest value, so adding the reserve must stop there and not wrap
  // round.
  EXPECT_EQ(ExportPlan::missingBytes(planTestLargest, 1'000'000'000), planTestLargest - 1'000'000'000);

  // 500,000,000 bytes are to stay free beyond the need, so one byte less leaves a shortfall of 1.
  // When the free space is unknown, no shortfall is reported.
  EXPECT_EQ(ExportPlan::missingBytes(1'000, 500'001'000), std::nullopt);
  EXPECT_EQ(ExportPlan::missingBytes(1'000, 500'000'999), 1);
  EXPECT_EQ(ExportPlan::missingBytes(1'000, std::nullopt), std::nullopt);
}

TEST(ExportFileNames, NumberedNames) {
  EXPECT_EQ(ExportFileNames::fileName("Clip", 1, "gif"), "Clip.gif");
  EXPECT_EQ(ExportFileNames::fileName("Clip", 0, "gif"), "Clip.gif");
  EXPECT_EQ(ExportFileNames::fileName("Clip", 12, "gif"), "Clip (12).gif");
}

TEST(ExportFileNames, ALongBaseNameIsCutBetweenCharactersToFit) {
  // 100 characters of four bytes each, then a flag made of two four-byte characters.
  std::string base;
  // An e with its accent and a combining mark after it: two code points of two bytes each that
  // must stay together.
  for (int i = 0; i < 100; ++i) base += "\u00e9\u0301";
  base += "\U0001F1EB\U0001F1F7";
  for (const std::int64_t counter : {1, 2, 9999}) {
    const std::string name = ExportFileNames::fileName(base, counter, "mp4");
    EXPECT_LE(name.size(), ExportFileNames::longestName) << counter;
    const std::string suffix = counter < 2 ? ".mp4" : " (" + std::to_string(counter) + ").mp4";
    ASSERT_TRUE(name.ends_with(suffix));
    const std::string kept = name.substr(0, name.size() - suffix.size());
    EXPECT_TRUE(base.starts_with(kept));
    EXPECT_EQ(GraphemeText::prefixWithinBytes(base, kept.size()), kept) << "cut inside a character";
    // No character before the flag is longer than four bytes, so with four more bytes the name
    // must be over the limit.
    EXPECT_GT(kept.size() + suffix.size() + 4, ExportFileNames::longestName) << "cut more than needed";
  }
}

TEST(ExportFileNames, GIFAndMovieBaseNames) {
  using namespace std::chrono;
  const auto instant = sys_days(year(2025) / March / 7) + hours(8) + minutes(5) + seconds(2);
  // Berlin is one hour ahead of UTC in early March.
  EXPECT_EQ(ExportFileNames::gif(instant, "Europe/Berlin"), "GIF 2025-03-07 09.05.02");
  EXPECT_EQ(ExportFileNames::gif(instant, "UTC"), "GIF 2025-03-07 08.05.02");
  EXPECT_EQ(ExportFileNames::movie("/Recordings/Meeting.mov"), "Meeting");
  // Only the last extension goes, and a path that ends in a slash has no file name, so a fixed one
  // stands in.
  EXPECT_EQ(ExportFileNames::movie("/Recordings/Demo.final.mov"), "Demo.final");
  EXPECT_EQ(ExportFileNames::movie("/Recordings/"), "Recording");
}

}  // namespace
}  // namespace quorvel
