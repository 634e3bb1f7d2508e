/*
 * Runs the JPEG decoder on pictures encoded in memory and checks the size, colour and refusal of
 * the results. The first test pins the memory limit by itself; the last then claims sizes that
 * cross it through the decoder. Between them come the scan layouts, decoding at a reduced size,
 * and a file that fails after its pixels were read. Apart from the limit test, each test encodes a
 * small or plain picture of one colour, so a single pixel is enough to check the colours.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "PictureFiles.h"
#include "PictureFiles/PictureDecoders.h"
#include "PictureFiles/PictureLimits.h"
#include "TextPicture.h"

namespace quorvel {
namespace {

using testing::JpegScans;

// Views the string's bytes without copying them, so `bytes` has to outlive the call. No longer
// side is passed, which leaves the decoder's default in force.
std::optional<PixelImage> decode(const std::string& bytes) {
  return PictureDecoders::decodeJpeg(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

TEST(JpegDecoderTest, TheMemoryLimitCountsWhatTheDecoderHoldsBesideThePixels) {
  struct Case {
    std::int64_t width;
    std::int64_t height;
    std::int64_t decoderBytes;
    bool allowed;
  };
  // Pixels count 4 bytes each: 10000 x 10000 takes exactly 400,000,000 bytes and is allowed, and
  // one decoder byte more is refused. 5000 x 5000 takes 100,000,000, which leaves 300,000,000 for
  // the decoder. A negative decoder size is refused even for one pixel.
  const std::vector<Case> cases = {
      {10000, 10000, 0, true},          {10000, 10000, 1, false}, {5000, 5000, 300'000'000, true},
      {5000, 5000, 300'000'001, false}, {1, 1, -1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PictureLimits::allows(c.width, c.height, c.decoderBytes), c.allowed)
        << c.width << " x " << c.height << " + " << c.decoderBytes;
  }
}

TEST(JpegDecoderTest, EveryLayoutOfScansDecodes) {
  const PixelImage picture = testing::filledPicture(64, 48, 0x2060E0FF);
  for (const JpegScans scans : {JpegScans::baseline, JpegScans::progressive, JpegScans::componentByComponent}) {
    const auto decoded = decode(testing::jpegBytesInScans(picture, scans));
    ASSERT_TRUE(decoded.has_value()) << static_cast<int>(scans);
    EXPECT_EQ(decoded->width, 64);
    EXPECT_EQ(decoded->height, 48);
    // Row 20, column 30. Rows are stepped by `bytesPerRow`, and the bytes lie as blue, green, red,
    // alpha. JPEG is lossy, hence the tolerance of 4 on the colours; it stores no alpha, so that
    // must be exactly opaque.
    const std::uint8_t* pixel = decoded->bgra.bytes().data() + 20 * decoded->bytesPerRow + 4 * 30;
    EXPECT_NEAR(pixel[0], 0x20, 4);
    EXPECT_NEAR(pixel[1], 0x60, 4);
    EXPECT_NEAR(pixel[2], 0xE0, 4);
    EXPECT_EQ(pixel[3], 0xFF);
  }
}

TEST(JpegDecoderTest, APictureAskedSmallerIsDecodedByTheFewestEighthsThatKeepItsLongerSide) {
  struct Case {
    std::int64_t width;
    std::int64_t height;
    std::int64_t longerSideAtLeast;
    std::int64_t decodedWidth;
    std::int64_t decodedHeight;
  };
  // 1600 at one eighth is 200, enough for 200 but not for 201, which takes two eighths: 400 x 300.
  // Zero asks for the full size, and 5000 does not enlarge. The longer side may be the height, as
  // in 1200 x 1600. Partial pixels round up: 30 x 20 at one eighth is 3.75 x 2.5 and becomes 4 x
  // 3.
  const std::vector<Case> cases = {
      {1600, 1200, 0, 1600, 1200},    {1600, 1200, 1600, 1600, 1200},
      {1600, 1200, 5000, 1600, 1200}, {1600, 1200, 256, 400, 300},
      {1600, 1200, 201, 400, 300},    {1600, 1200, 200, 200, 150},
      {1200, 1600, 256, 300, 400},    {30, 20, 1, 4, 3},
  };
  for (const Case& c : cases) {
    const std::string bytes = testing::jpegBytes(testing::filledPicture(c.width, c.height, 0x2060E0FF));
    const auto decoded = PictureDecoders::decodeJpeg(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
        c.longerSideAtLeast);
    ASSERT_TRUE(decoded.has_value()) << c.width << " " << c.longerSideAtLeast;
    EXPECT_EQ(decoded->width, c.decodedWidth) << c.width << " " << c.longerSideAtLeast;
    EXPECT_EQ(decoded->height, c.decodedHeight) << c.width << " " << c.longerSideAtLeast;
    const std::uint8_t* pixel = decoded->bgra.bytes().data() + (decoded->height / 2) * decoded->bytesPerRow;
    EXPECT_NEAR(pixel[2], 0xE0, 4) << "rows follow the reduced width";
  }
}

TEST(JpegDecoderTest, AFailureAfterThePixelsWereMadeGivesNothing) {
  const std::string bytes = testing::jpegBytes(testing::filledPicture(64, 48, 0x2060E0FF));
  ASSERT_TRUE(bytes.ends_with("\xFF\xD9"));
  // A second frame header after the picture's data: libjpeg finds it only once every row is read.
  const std::size_t frame = bytes.find("\xFF\xC0");
  // The two bytes after the marker hold the segment's length, high byte first, counting themselves
  // but not the marker; hence the 2 added. A length of 17 copies 19 bytes. The casts keep bytes
  // above 0x7F from turning negative where char is signed.
  const std::size_t frameLength =
      2 + (static_cast<std::uint8_t>(bytes[frame + 2]) << 8 | static_cast<std::uint8_t>(bytes[frame + 3]));
  // The end marker is cut off and put back after the copied header, so the second header still
  // lies inside the file.
  const std::string twoFrames = bytes.substr(0, bytes.size() - 2) + bytes.substr(frame, frameLength) + "\xFF\xD9";
  EXPECT_FALSE(decode(twoFrames).has_value());
}

// A file in more than one scan is held as coefficients of the whole picture, 3 bytes a pixel at the
// encoder's usual 2 × 2 colour sampling, beside the 4 bytes of each decoded pixel: 8000 × 8000 takes
// 448 MB that way and 256 MB in one scan.
TEST(JpegDecoderTest, PicturesHeldWholeWhileDecodingAreRefusedBeyondTheMemoryLimit) {
  const PixelImage picture = testing::filledPicture(64, 48, 0x2060E0FF);
  struct Case {
    JpegScans scans;
    std::uint32_t side;
    bool decodes;
  };
  // At 10000 a side the pixels alone fill the limit of 400,000,000 bytes, and the coefficients add
  // 300,000,000. At 8000 the layout decides: both layouts of several scans exceed the limit, while
  // one scan stays below it.
  const std::vector<Case> cases = {
      {JpegScans::progressive, 10000, false},
      {JpegScans::progressive, 8000, false},
      {JpegScans::componentByComponent, 8000, false},
      {JpegScans::baseline, 8000, true},
  };
  for (const Case& c : cases) {
    const auto decoded = decode(testing::claimingSize(testing::jpegBytesInScans(picture, c.scans), c.side, c.side));
    EXPECT_EQ(decoded.has_value(), c.decodes) << static_cast<int>(c.scans) << " " << c.side;
    if (decoded) {
      EXPECT_EQ(decoded->width, c.side);
      EXPECT_EQ(decoded->height, c.side);
    }
  }
}

}  // namespace
}  // namespace quorvel
