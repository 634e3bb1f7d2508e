#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "PictureFiles.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "TextPicture.h"
#include "UnderstandingLive/PictureLoader.h"

namespace quorvel {
namespace {

using testing::TemporaryFolder;

// Left half orange, right half dark blue.
PixelImage twoColours() {
  PixelImage image = testing::filledPicture(64, 48, 0x2060E0FF);
  std::span<std::uint8_t> bytes = image.bgra.mutableBytes();
  for (std::int64_t y = 0; y < 48; ++y) {
    for (std::int64_t x = 32; x < 64; ++x) {
      std::uint8_t* pixel = &bytes[static_cast<std::size_t>(y * image.bytesPerRow + 4 * x)];
      pixel[0] = 0x80;
      pixel[1] = 0x20;
      pixel[2] = 0x10;
    }
  }
  return image;
}

void expectPixel(const PixelImage& image, std::int64_t x, std::int64_t y, std::vector<int> bgra, int tolerance) {
  const std::uint8_t* pixel = image.bgra.bytes().data() + y * image.bytesPerRow + 4 * x;
  for (std::size_t channel = 0; channel < 4; ++channel) {
    EXPECT_NEAR(pixel[channel], bgra[channel], tolerance) << "channel " << channel << " at " << x << ", " << y;
  }
}

Expected<PixelImage, UnderstandingError> loadFile(const std::filesystem::path& path) {
  return PictureLoader::picture(RecognitionImage::file(path));
}

TEST(PictureLoaderTest, DecodesEachFormatByItsFirstBytesToOpaquePixels) {
  struct Case {
    const char* name;
    std::function<std::string(const PixelImage&)> encode;
    int tolerance;
  };
  TemporaryFolder folder;
  const PixelImage picture = twoColours();
  for (const Case& c : {Case{"png", testing::pngBytes, 0}, Case{"jpeg", testing::jpegBytes, 12},
                        Case{"heic", testing::heicBytes, 16}}) {
    // The name says nothing about the format.
    const std::filesystem::path path = folder / (std::string(c.name) + ".picture");
    testing::writeFile(path, c.encode(picture));
    const Expected<PixelImage, UnderstandingError> loaded = loadFile(path);
    ASSERT_TRUE(loaded.has_value()) << c.name;
    EXPECT_EQ(loaded->width, 64) << c.name;
    EXPECT_EQ(loaded->height, 48) << c.name;
    expectPixel(*loaded, 8, 8, {0x20, 0x60, 0xE0, 0xFF}, c.tolerance);
    expectPixel(*loaded, 56, 40, {0x80, 0x20, 0x10, 0xFF}, c.tolerance);
  }
}

TEST(PictureLoaderTest, ReadsAnOddSizedHeicToItsLastPixel) {
  TemporaryFolder folder;
  testing::writeFile(folder / "odd.heic", testing::heicBytes(testing::filledPicture(13, 7, 0x2060E0FF)));
  const Expected<PixelImage, UnderstandingError> loaded = loadFile(folder / "odd.heic");
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->width, 13);
  EXPECT_EQ(loaded->height, 7);
  EXPECT_TRUE(loaded->isValid());
  expectPixel(*loaded, 0, 0, {0x20, 0x60, 0xE0, 0xFF}, 16);
  expectPixel(*loaded, 12, 6, {0x20, 0x60, 0xE0, 0xFF}, 16);
}

TEST(PictureLoaderTest, LaysTransparentPixelsOntoWhite) {
  TemporaryFolder folder;
  PixelImage picture = testing::filledPicture(4, 1, 0x000000FF);
  std::span<std::uint8_t> bytes = picture.bgra.mutableBytes();
  bytes[3] = 0;     // clear
  bytes[7] = 0x80;  // half covered
  testing::writeFile(folder / "shadow.png", testing::pngBytes(picture));
  const Expected<PixelImage, UnderstandingError> loaded = loadFile(folder / "shadow.png");
  ASSERT_TRUE(loaded.has_value());
  expectPixel(*loaded, 0, 0, {255, 255, 255, 255}, 0);
  expectPixel(*loaded, 1, 0, {127, 127, 127, 255}, 1);
  expectPixel(*loaded, 2, 0, {0, 0, 0, 255}, 0);
}

TEST(PictureLoaderTest, TakesPicturesInMemoryAsTheyAre) {
  const PixelImage picture = twoColours();
  const Expected<PixelImage, UnderstandingError> loaded = PictureLoader::picture(RecognitionImage::pixels(picture));
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->bgra.bytes().data(), picture.bgra.bytes().data());

  PixelImage narrowRows = picture;
  narrowRows.bytesPerRow = 4 * picture.width - 1;
  EXPECT_EQ(PictureLoader::picture(RecognitionImage::pixels(narrowRows)), unexpected(UnderstandingError::unreadable()));
}

TEST(PictureLoaderTest, RefusesWhatIsNoPictureOrNotAPlainFile) {
  TemporaryFolder folder;
  const std::string png = testing::pngBytes(twoColours());
  testing::writeFile(folder / "good.png", png);
  testing::writeFile(folder / "text.png", "not a picture at all");
  testing::writeFile(folder / "empty.png", "");
  testing::writeFile(folder / "truncated.png", png.substr(0, png.size() / 2));
  testing::writeFile(folder / "huge.png", testing::claimingSize(png, 40000, 40000));
  testing::writeFile(folder / "many.png", testing::claimingSize(png, 20000, 20000));
  testing::writeFile(folder / "huge.jpg", testing::claimingSize(testing::jpegBytes(twoColours()), 20000, 20000));
  std::filesystem::create_symlink(folder / "good.png", folder / "link.png");
  ASSERT_EQ(::mkfifo((folder / "pipe.png").c_str(), 0600), 0);
  std::filesystem::create_directory(folder / "folder.png");

  ASSERT_TRUE(loadFile(folder / "good.png").has_value());
  for (const std::filesystem::path& path :
       {folder / "text.png", folder / "empty.png", folder / "truncated.png", folder / "huge.png", folder / "many.png",
        folder / "huge.jpg", folder / "link.png", folder / "pipe.png", folder / "folder.png", folder / "missing.png",
        std::filesystem::path("good.png")}) {
    EXPECT_EQ(loadFile(path), unexpected(UnderstandingError::unreadable())) << path;
  }
}

}  // namespace
}  // namespace quorvel
