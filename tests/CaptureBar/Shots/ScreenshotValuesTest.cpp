/*
 * Checks two value types of the screenshot code: errors compare by kind and payload and name their
 * cause in the reason, and a captured shot reads its size through the picture it shares.
 */
#include "CaptureBar/Choices/ScreenshotFormat.h"
#include "CaptureBar/Shots/CapturedShot.h"
#include "CaptureBar/Shots/ScreenshotError.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quorvel {
namespace {

TEST(ScreenshotError, ReasonsNameWhatWentWrong) {
  EXPECT_NE(ScreenshotError::failed(1), ScreenshotError::failed(2));
  EXPECT_NE(ScreenshotError::encodingFailed(ScreenshotFormat::png),
            ScreenshotError::encodingFailed(ScreenshotFormat::heic));
  EXPECT_NE(ScreenshotError::failed(0).reason().find("error 0"), std::string::npos);
  EXPECT_NE(ScreenshotError::encodingFailed(ScreenshotFormat::heic).reason().find("HEIC"), std::string::npos);
}

// A picture whose width can change after a shot was made from it; encoding fails with whichever
// format was asked for.
class ResizablePicture final : public ShotPicture {
 public:
  std::int64_t width = 10;
  std::int64_t pixelWidth() const override { return width; }
  std::int64_t pixelHeight() const override { return 20; }
  Expected<std::vector<std::uint8_t>, ScreenshotError> encoded(ScreenshotFormat format) const override {
    return unexpected(ScreenshotError::encodingFailed(format));
  }
};

TEST(CapturedShot, AsksItsPictureForTheSizeAtEachRead) {
  auto picture = std::make_shared<ResizablePicture>();
  const CapturedShot shot{picture, 2, std::chrono::system_clock::now(), {}, {}};
  // The copy shares the picture pointer, so widening from 10 to 30 shows in both shots.
  const CapturedShot copy = shot;
  EXPECT_EQ(shot.pixelWidth(), 10);
  picture->width = 30;
  EXPECT_EQ(shot.pixelWidth(), 30);
  EXPECT_EQ(copy.pixelWidth(), 30);
  EXPECT_EQ(copy.pixelHeight(), 20);
  EXPECT_EQ(shot.sourceAppName, std::nullopt);
}

}  // namespace
}  // namespace quorvel
