/*
 * Checks the step that copies a captured picture into an output frame, scales and converts it as
 * needed, and blends the mark into the copy. The frames are FFmpeg references, and a threshold
 * limits how many may be out at once, so a caller gets an empty reference when the limit is
 * reached or the picture cannot be read. The tests follow that count through held, cloned and
 * released references, then look at the pixels and colour tags of the copies.
 */
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <vector>

#include "GuiApplication.h"
#include "TestPictures.h"
#include "VideoMark/MarkedFrames.h"

namespace quorvel {
namespace {

using TestPictures::BgraPicture;

class MarkedFramesTest : public testing::Test {
 protected:
  void SetUp() override { ensureGuiApplication(); }
};

// A fatal assertion cannot be used in a function that returns a value, so a failure is recorded
// here and a null pointer handed back.
std::unique_ptr<MarkedFrames> marker(std::int64_t width, std::int64_t height, std::int64_t threshold,
                                     std::uint32_t format = PixelFormat::bgra) {
  auto made = MarkedFrames::make(width, height, format, threshold);
  EXPECT_TRUE(made) << (made ? "" : made.error().detail);
  return made ? std::move(*made) : nullptr;
}

TEST_F(MarkedFramesTest, RefusesFormatsAndSizesWithoutAMark) {
  EXPECT_EQ(MarkedFrames::make(1920, 1080, 32, 12).error().detail, "the pixel format 32 is not one it blends into");
  EXPECT_EQ(MarkedFrames::make(1, 1, PixelFormat::bgra, 12).error().detail, "a 1 × 1 picture has no room for it");
}

TEST_F(MarkedFramesTest, ThresholdBoundsFramesOut) {
  const auto frames = marker(640, 360, 12);
  BgraPicture picture(640, 360, [](auto, auto) { return TestPictures::Bgra{9, 9, 9, 255}; });
  // Keeping the references is what uses up the limit; a dropped one would free its frame for the
  // next call.
  std::vector<FrameReference> held;
  for (int index = 0; index < 12; ++index) {
    held.push_back(frames->marked(picture.view(), {}));
    ASSERT_TRUE(held.back()) << index;
  }
  EXPECT_FALSE(frames->marked(picture.view(), {}));
  // A reference the encoder took keeps the frame out until it is released too.
  FrameReference encoderCopy(av_frame_clone(held.front().get()));
  held.erase(held.begin());
  EXPECT_FALSE(frames->marked(picture.view(), {}));
  encoderCopy.reset();
  EXPECT_TRUE(frames->marked(picture.view(), {}));

  // A threshold of 0 still lets one frame out at a time.
  const auto single = marker(640, 360, 0);
  FrameReference first = single->marked(picture.view(), {});
  ASSERT_TRUE(first);
  EXPECT_FALSE(single->marked(picture.view(), {}));
  first.reset();
  EXPECT_TRUE(single->marked(picture.view(), {}));
}

TEST_F(MarkedFramesTest, FramesOutliveTheirSource) {
  BgraPicture picture(640, 360, [](auto, auto) { return TestPictures::Bgra{9, 9, 9, 255}; });
  auto frames = marker(640, 360, 2);
  FrameReference kept = frames->marked(picture.view(), {});
  // The source goes away while a frame is still held. The frame's buffers must stay valid until
  // its last reference is released.
  frames.reset();
  ASSERT_TRUE(kept);
  // The top left corner lies outside the mark, so it still has the picture's own value.
  EXPECT_EQ(kept->data[0][0], 9);
}

TEST_F(MarkedFramesTest, LetterboxedCopyCarriesTheMarkInTheOutputsCorner) {
  const auto frames = marker(1920, 1080, 12);
  // Casting to a byte wraps the coordinates at 256, which gives a varied pattern; red stays at 200
  // so that it survives scaling.
  BgraPicture picture(800, 800, [](std::int64_t x, std::int64_t y) {
    return TestPictures::Bgra{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 200, 255};
  });
  const std::vector<std::uint8_t> before = picture.bytes;
  // The caller's tags win over the picture's, and tags the caller leaves out come from the
  // picture. The frame therefore ends with the given transfer function and the picture's BT.709
  // matrix.
  ColourTags given;
  given.transfer = AVCOL_TRC_SMPTE2084;
  PixelBufferView view = picture.view();
  view.colourTags.matrix = AVCOL_SPC_BT709;
  view.colourTags.transfer = AVCOL_TRC_BT709;
  const FrameReference frame = frames->marked(view, given);
  ASSERT_TRUE(frame);
  EXPECT_EQ(picture.bytes, before);
  EXPECT_EQ(frame->width, 1920);
  EXPECT_EQ(frame->colorspace, AVCOL_SPC_BT709);
  EXPECT_EQ(frame->color_trc, AVCOL_TRC_SMPTE2084);

  const auto pixel = [&](int x, int y) {
    const std::uint8_t* at = frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0] + 4 * x;
    return std::array<int, 4>{at[0], at[1], at[2], at[3]};
  };
  // Black bars left and right of the 1080 x 1080 picture; the mark over the right bar.
  EXPECT_EQ(pixel(100, 500), (std::array<int, 4>{0, 0, 0, 255}));
  EXPECT_EQ(pixel(960, 540)[2], 200);
  const ClipMarkLayout& layout = frames->image().layout();
  const std::int64_t tileX = layout.box.width - 10;
  const std::int64_t tileY = layout.box.height / 2;
  const auto* tile = &frames->image().tile()[static_cast<std::size_t>(4 * (tileY * layout.box.width + tileX))];
  // The probe must hit a covered tile pixel, or the comparison with plain black below would prove
  // nothing.
  ASSERT_GT(tile[3], 0);
  EXPECT_NE(pixel(static_cast<int>(layout.box.x + tileX), static_cast<int>(layout.box.y + tileY)),
            (std::array<int, 4>{0, 0, 0, 255}));
}

TEST_F(MarkedFramesTest, MarksBiPlanarCopiesAndDropsUnreadablePictures) {
  const auto frames = marker(1280, 720, 4, PixelFormat::videoRange420TenBit);
  TestPictures::BiPlanarPicture picture(PixelFormat::videoRange420, 1280, 720, [](auto, auto) {
    return TestPictures::YCbCr{16, 128, 128};
  });
  const FrameReference frame = frames->marked(picture.view(), {});
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->format, AV_PIX_FMT_P010LE);
  const auto lumaAt = [&](std::int64_t x, std::int64_t y) {
    const std::uint8_t* at = frame->data[0] + y * frame->linesize[0] + 2 * x;
    // Each sample is two little-endian bytes with the ten-bit code in the upper bits, hence the
    // shift by 6.
    return (at[0] | at[1] << 8) >> 6;
  };
  // Eight-bit black, 16, becomes 16 * 4 = 64 in ten bits.
  EXPECT_EQ(lumaAt(10, 10), 64);
  const ClipMarkLayout& layout = frames->image().layout();
  EXPECT_GT(lumaAt(layout.box.x + layout.box.width - 4, layout.box.y + layout.box.height / 2), 64);

  PixelBufferView shortChroma = picture.view();
  // The chroma plane is cut to half its bytes while the luma plane stays whole, so both planes
  // have to be checked.
  shortChroma.planes[1].size /= 2;
  EXPECT_FALSE(frames->marked(shortChroma, {}));
  PixelBufferView otherFormat = picture.view();
  otherFormat.pixelFormat = 32;
  EXPECT_FALSE(frames->marked(otherFormat, {}));
}

}  // namespace
}  // namespace quorvel
