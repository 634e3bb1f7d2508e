/*
 * Draws a two-coloured picture into a window on the test's X server, captures that window, and
 * encodes the capture in each screenshot format. Each encoding is written to a temporary folder,
 * read back from disk and decoded by the decoder of its format. The test then compares the size
 * and one sample pixel from each half, so swapped colour channels or swapped sides make it fail.
 */
#include <gtest/gtest.h>

#include "CaptureBar/Shots/FixedShotsFolder.h"
#include "CaptureBar/Shots/ShotFileWriter.h"
#include "PictureFiles/PictureDecoders.h"
#include "QuorvelCore/Files/BoundedFileRead.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "X11/ScreenFixture.h"

namespace quorvel::testing {
namespace {

using ShotFilesTest = ScreenFixture;

// Left half orange, right half navy.
PixelImage twoColours(std::int64_t width, std::int64_t height) {
  // The vector starts zeroed and the loops set three bytes of each pixel, in the order blue,
  // green, red, so the fourth byte stays 0.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width * height * 4));
  for (std::int64_t y = 0; y < height; ++y) {
    for (std::int64_t x = 0; x < width; ++x) {
      std::uint8_t* pixel = bytes.data() + (y * width + x) * 4;
      const bool left = x < width / 2;
      pixel[0] = left ? 0x20 : 0x80;
      pixel[1] = left ? 0x80 : 0x00;
      pixel[2] = left ? 0xF0 : 0x00;
    }
  }
  return {width, height, width * 4, PixelBytes(std::move(bytes))};
}

TEST_F(ShotFilesTest, ACapturedWindowIsSavedInEveryFormatAndReadsBackAsTheWindow) {
  auto windows = lister(2);
  LiveScreenshotCapturer capturer(windows);
  // Held in a local so that the lease lasts from before the window exists until the test ends,
  // over both the drawing and the capture.
  const auto pixelsKept = windows->connection()->leaseWindowPixels();
  const xcb_window_t window = client.create({.rect = {100, 100, 320, 200}, .colour = 0xFFFFFF, .title = "Picture"});
  client.draw(window, twoColours(320, 200));
  const auto shot = capturer.captureNow({WindowTarget{WindowID{window}}, true, false});
  ASSERT_TRUE(shot.has_value());

  TemporaryFolder folder;
  const ShotFileWriter writer(std::make_shared<FixedShotsFolder>(folder.path()), ProductIdentity::current(), "UTC",
                              {ShotFileWriter::allPlacements.begin(), ShotFileWriter::allPlacements.end()},
                              ShotFileWriter::writingWithoutOverwriting());
  for (const ScreenshotFormat format : allScreenshotFormats) {
    const auto bytes = shot->picture->encoded(format);
    ASSERT_TRUE(bytes.has_value()) << toString(format);
    const auto file = writer.write(*bytes, shot->capturedAt, format);
    ASSERT_TRUE(file.has_value()) << toString(format);
    // The limit is 16 MiB; the raw picture is 320 × 200 × 4 = 256,000 bytes.
    const auto read = BoundedFileRead::wholeFile(*file, 1 << 24);
    ASSERT_TRUE(read.has_value());
    const std::span<const std::uint8_t> contents(reinterpret_cast<const std::uint8_t*>(read->data()), read->size());
    const auto decoded = format == ScreenshotFormat::png    ? PictureDecoders::decodePng(contents)
                         : format == ScreenshotFormat::jpeg ? PictureDecoders::decodeJpeg(contents)
                                                            : PictureDecoders::decodeHeic(contents);
    ASSERT_TRUE(decoded.has_value()) << toString(format);
    EXPECT_EQ(decoded->width, 320);
    EXPECT_EQ(decoded->height, 200);
    // PNG is lossless and must match exactly; the other formats may move a channel by up to 12.
    const int tolerance = format == ScreenshotFormat::png ? 0 : 12;
    // Row 100, columns 40 and 280: each lies 120 pixels from the seam at 160, clear of the blur
    // that lossy coding leaves at an edge. The row offset uses the decoder's own stride, which
    // need not be width × 4.
    const std::uint8_t* left = decoded->bgra.bytes().data() + 100 * decoded->bytesPerRow + 40 * 4;
    const std::uint8_t* right = decoded->bgra.bytes().data() + 100 * decoded->bytesPerRow + 280 * 4;
    EXPECT_NEAR(left[2], 0xF0, tolerance) << toString(format);
    EXPECT_NEAR(left[1], 0x80, tolerance) << toString(format);
    EXPECT_NEAR(right[0], 0x80, tolerance) << toString(format);
    EXPECT_NEAR(right[2], 0x00, tolerance) << toString(format);
  }
  // All three files carry the same capture time, so a format that replaced another's file would
  // leave fewer names.
  EXPECT_EQ(namesIn(folder.path()).size(), 3u);
}

}  // namespace
}  // namespace quorvel::testing
