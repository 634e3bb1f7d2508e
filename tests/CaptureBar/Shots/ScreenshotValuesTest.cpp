#include "CaptureBar/Shots/CapturedShot.h"
#include "CaptureBar/Shots/ScreenshotError.h"
#include "CaptureBar/Shots/ScreenshotFormat.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

namespace quorvel {
namespace {

TEST(ScreenshotFormat, MatchesRawTextsExactly) {
  EXPECT_EQ(screenshotFormatFromString("png"), ScreenshotFormat::png);
  EXPECT_EQ(screenshotFormatFromString("heic"), ScreenshotFormat::heic);
  EXPECT_EQ(screenshotFormatFromString("jpeg"), ScreenshotFormat::jpeg);
  for (const char* text : {"jpg", "PNG", "", "png "}) EXPECT_EQ(screenshotFormatFromString(text), std::nullopt) << text;

  EXPECT_EQ(fileExtension(ScreenshotFormat::jpeg), "jpg");
  EXPECT_EQ(fileExtension(ScreenshotFormat::heic), "heic");
  EXPECT_EQ(mimeType(ScreenshotFormat::jpeg), "image/jpeg");
}

TEST(ScreenshotFormat, CodesAsItsRawText) {
  EXPECT_EQ(nlohmann::json(ScreenshotFormat::png).dump(), R"("png")");
  EXPECT_EQ(nlohmann::json("heic").get<ScreenshotFormat>(), ScreenshotFormat::heic);
  for (const nlohmann::json& json : {nlohmann::json("jpg"), nlohmann::json(0), nlohmann::json::object()}) {
    EXPECT_THROW(json.get<ScreenshotFormat>(), nlohmann::json::type_error) << json.dump();
  }
}

TEST(ScreenshotError, ReasonsNameWhatWentWrong) {
  EXPECT_NE(ScreenshotError::failed(1), ScreenshotError::failed(2));
  EXPECT_NE(ScreenshotError::encodingFailed(ScreenshotFormat::png),
            ScreenshotError::encodingFailed(ScreenshotFormat::heic));
  EXPECT_NE(ScreenshotError::failed(0).reason().find("error 0"), std::string::npos);
  EXPECT_NE(ScreenshotError::encodingFailed(ScreenshotFormat::heic).reason().find("HEIC"), std::string::npos);
}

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
