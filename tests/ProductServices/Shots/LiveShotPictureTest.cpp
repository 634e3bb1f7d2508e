/*
 * Encodes a small two-coloured picture with LiveShotPicture as PNG, JPEG and HEIC, and checks the
 * bytes themselves. Decoding them again shows that the pixels survived, while small parsers read
 * the density out of each container, since decoded pixels do not show it. The density follows from
 * the scale: 72 dots per inch times the scale, written per metre in PNG, per inch in JFIF and as
 * an EXIF fraction in HEIC.
 */
#include "ProductServices/Shots/LiveShotPicture.h"

#include <gtest/gtest.h>
#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>

#include "PictureFiles/PictureDecoders.h"
#include "PictureFiles/PictureEncoders.h"

namespace quorvel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A picture whose left half is red and right half blue, with a padding byte of 0 in every pixel.
PixelImage halves(std::int64_t width, std::int64_t height, std::uint8_t fourth = 0) {
  Bytes bytes(static_cast<std::size_t>(width * height * 4));
  for (std::int64_t y = 0; y < height; ++y) {
    for (std::int64_t x = 0; x < width; ++x) {
      std::uint8_t* pixel = bytes.data() + (y * width + x) * 4;
      const bool left = x < width / 2;
      // The bytes of a pixel run blue, green, red and then alpha or padding. Green is never set
      // and stays at the 0 the vector starts with.
      pixel[0] = left ? 0 : 255;
      pixel[2] = left ? 255 : 0;
      pixel[3] = fourth;
    }
  }
  return {width, height, width * 4, PixelBytes(std::move(bytes))};
}

std::uint32_t bigEndian(const std::uint8_t* at, int bytes) {
  std::uint32_t value = 0;
  // Each step moves the earlier bytes up by eight bits: 00 00 16 25 in hexadecimal gives 0x1625,
  // which is 5669.
  for (int index = 0; index < bytes; ++index) value = (value << 8) | at[index];
  return value;
}

// Pixels per metre in x and y of the pHYs chunk.
std::optional<std::pair<std::uint32_t, std::uint32_t>> pngDensity(const Bytes& png) {
  const auto found = std::search(png.begin(), png.end(), std::begin("pHYs"), std::end("pHYs") - 1);
  // The 13 bytes are the four of the chunk name and nine of data: two densities of four bytes and
  // the unit.
  if (found == png.end() || found + 13 > png.end()) return std::nullopt;
  const std::uint8_t* data = &*found + 4;
  // Unit 1 is the metre; without it the numbers give only a pixel ratio.
  if (data[8] != 1) return std::nullopt;
  return std::pair{bigEndian(data, 4), bigEndian(data + 4, 4)};
}

// Byte 25 follows the signature (8 bytes), the chunk's length and name (8), width and height (8)
// and the bit depth (1).
std::uint8_t pngColourType(const Bytes& png) { return png[25]; }

// Unit and x and y density of the JFIF header.
std::tuple<int, int, int> jfifDensity(const Bytes& jpeg) {
  // The identifier starts after the two markers and the segment length, two bytes each. Comparing
  // five bytes includes its closing zero. Two version bytes follow, which puts the unit at 13 and
  // the densities at 14 and 16.
  EXPECT_EQ(std::memcmp(jpeg.data() + 6, "JFIF", 5), 0);
  return {jpeg[13], static_cast<int>(bigEndian(&jpeg[14], 2)), static_cast<int>(bigEndian(&jpeg[16], 2))};
}

// The X resolution of the primary picture's EXIF block, as numerator ÷ denominator.
std::optional<double> heicResolution(const Bytes& heic) {
  std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(), heif_context_free);
  // The context refers to the caller's bytes without copying them, so heic has to outlive it, as
  // it does within this function.
  if (heif_context_read_from_memory_without_copy(context.get(), heic.data(), heic.size(), nullptr).code != 0) {
    return std::nullopt;
  }
  heif_image_handle* handle = nullptr;
  if (heif_context_get_primary_image_handle(context.get(), &handle).code != 0) return std::nullopt;
  std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> owned(handle, heif_image_handle_release);
  heif_item_id id = 0;
  if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) != 1) return std::nullopt;
  Bytes block(heif_image_handle_get_metadata_size(handle, id));
  if (heif_image_handle_get_metadata(handle, id, block.data()).code != 0 || block.size() < 4) return std::nullopt;
  // The block starts with the offset of the TIFF header.
  const std::uint32_t offset = bigEndian(block.data(), 4);
  // The offset counts from the byte after itself, hence the added 4. All positions below are
  // relative to the TIFF header found this way.
  const Bytes tiff(block.begin() + 4 + offset, block.end());
  const auto little = [&](std::size_t at, int bytes) {
    std::uint32_t value = 0;
    // Runs from the last byte to the first, as the lowest byte is stored first: 90 00 in
    // hexadecimal gives 0x0090, which is 144.
    for (int index = bytes - 1; index >= 0; --index) value = (value << 8) | tiff[at + static_cast<std::size_t>(index)];
    return value;
  };
  // The header holds the position of the first directory at byte 4. A directory is a count of two
  // bytes followed by entries of 12 bytes: tag (2), type (2), count (4) and value (4).
  const std::uint32_t directory = little(4, 4);
  for (std::uint32_t entry = 0; entry < little(directory, 2); ++entry) {
    const std::size_t at = directory + 2 + 12 * entry;
    // 0x011A is the tag of the X resolution. Its fraction takes eight bytes and does not fit into
    // the entry, which therefore holds the position of the numerator, with the denominator right
    // behind it.
    if (little(at, 2) != 0x011A) continue;
    const std::uint32_t valueAt = little(at + 8, 4);
    return static_cast<double>(little(valueAt, 4)) / little(valueAt + 4, 4);
  }
  return std::nullopt;
}

TEST(LiveShotPicture, EachFormatDecodesBackToThePictureWithItsDensity) {
  const LiveShotPicture picture(halves(64, 32), false, 2);
  EXPECT_EQ(picture.pixelWidth(), 64);
  EXPECT_EQ(picture.pixelHeight(), 32);

  const Bytes png = *picture.encoded(ScreenshotFormat::png);
  EXPECT_EQ(pngColourType(png), 3) << "two opaque colours, in a palette";
  // Scale 2 means 144 dots per inch, and 144 / 0.0254 is 5669.3 per metre, rounded to 5669.
  EXPECT_EQ(pngDensity(png), (std::pair<std::uint32_t, std::uint32_t>{5669, 5669}));
  const auto decodedPng = PictureDecoders::decodePng(png);
  ASSERT_TRUE(decodedPng.has_value());
  // The picture went in with 0 in its fourth bytes and alpha switched off, so they must come back
  // as 255, opaque, and not as transparency.
  EXPECT_EQ(decodedPng->bgra, PixelBytes(halves(64, 32, 255).bgra));

  const Bytes jpeg = *picture.encoded(ScreenshotFormat::jpeg);
  EXPECT_EQ(jfifDensity(jpeg), std::make_tuple(1, 144, 144));
  const auto decodedJpeg = PictureDecoders::decodeJpeg(jpeg);
  ASSERT_TRUE(decodedJpeg.has_value());
  // JPEG is lossy, so the first pixel need only be close to red.
  EXPECT_NEAR(decodedJpeg->bgra.bytes()[2], 255, 8);
  EXPECT_NEAR(decodedJpeg->bgra.bytes()[0], 0, 8);

  const Bytes heic = *picture.encoded(ScreenshotFormat::heic);
  EXPECT_EQ(heicResolution(heic), 144.0);
  const auto decodedHeic = PictureDecoders::decodeHeic(heic);
  ASSERT_TRUE(decodedHeic.has_value());
  EXPECT_EQ(decodedHeic->width, 64);
  // Pixel 63 is the last of the first row, at bytes 252 to 255.
  const auto last = decodedHeic->bgra.bytes().subspan(static_cast<std::size_t>(4 * 63), 4);
  EXPECT_NEAR(last[0], 255, 12) << "blue on the right";
  EXPECT_NEAR(last[2], 0, 12);
}

TEST(LiveShotPicture, AScaleThatIsNotPositiveCountsAsOne) {
  for (const double scale : {0.0, -2.0}) {
    const LiveShotPicture picture(halves(8, 8), false, scale);
    // At scale 1 the density is 72 dots per inch, and 72 / 0.0254 is 2834.6 per metre, rounded to
    // 2835.
    EXPECT_EQ(pngDensity(*picture.encoded(ScreenshotFormat::png)),
              (std::pair<std::uint32_t, std::uint32_t>{2835, 2835}));
    EXPECT_EQ(std::get<1>(jfifDensity(*picture.encoded(ScreenshotFormat::jpeg))), 72);
  }
}

TEST(LiveShotPicture, AlphaIsKeptInPngAndHeicAndShowsOnWhiteInJpeg) {
  // The alpha of every pixel is 0 here, so red and blue are stored but must not show once the
  // picture lies on white.
  const LiveShotPicture picture(halves(16, 16, 0), true, 1);
  const Bytes png = *picture.encoded(ScreenshotFormat::png);
  EXPECT_EQ(pngColourType(png), 6) << "RGB with alpha";
  const auto jpeg = PictureDecoders::decodeJpeg(*picture.encoded(ScreenshotFormat::jpeg));
  ASSERT_TRUE(jpeg.has_value());
  for (int channel = 0; channel < 3; ++channel) EXPECT_NEAR(jpeg->bgra.bytes()[channel], 255, 8);
  // The reader shows a transparent picture on white too.
  const auto heic = PictureDecoders::decodeHeic(*picture.encoded(ScreenshotFormat::heic));
  ASSERT_TRUE(heic.has_value());
  for (int channel = 0; channel < 3; ++channel) EXPECT_NEAR(heic->bgra.bytes()[channel], 255, 12);
}

TEST(LiveShotPicture, ManyThreadsAskingAtOnceGetTheSameBytes) {
  const LiveShotPicture picture(halves(640, 400), false, 1);
  std::vector<Bytes> results(8);
  std::vector<const std::uint8_t*> addresses(8);
  std::vector<std::thread> threads;
  for (std::size_t index = 0; index < results.size(); ++index) {
    // Each thread writes to its own element of a vector that is already sized, so the results need
    // no lock.
    threads.emplace_back([&, index] { results[index] = *picture.encoded(ScreenshotFormat::png); });
  }
  for (std::thread& thread : threads) thread.join();
  for (const Bytes& result : results) EXPECT_EQ(result, results.front());
  // The shared result must also equal a direct encoding at 72 dots per inch, so agreement among
  // the threads on wrong bytes would not pass.
  EXPECT_EQ(results.front(), *PictureEncoders::encodePng({picture.pixels(), false, 72}));
}

TEST(LiveShotPicture, APictureTheEncoderRefusesFailsNamingTheFormat) {
  // A picture of no width and height cannot be encoded; each format must return an error that
  // carries its own name, not empty bytes.
  const LiveShotPicture picture(PixelImage{0, 0, 0, PixelBytes()}, false, 1);
  for (const ScreenshotFormat format : allScreenshotFormats) {
    EXPECT_EQ(picture.encoded(format), unexpected(ScreenshotError::encodingFailed(format)));
  }
}

}  // namespace
}  // namespace quorvel
