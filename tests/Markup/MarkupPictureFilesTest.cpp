/*
 * Writes small pictures to real files and checks what the reader makes of them, then encodes
 * pictures and checks the bytes that come out. In the reading tests the sample bytes come from
 * PictureEncoders, so the reader is tested apart from MarkupPictureEncoder; the round trip at the
 * end joins the two. The rule that ties both directions together is scale = dots per inch / 72,
 * with 1 as the answer when no usable density or scale is given. Refusals are checked by their
 * error value, which tells a path with nothing to open from a file that cannot be used.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <filesystem>
#include <limits>
#include <span>
#include <string>

#include "Markup/Doubles/MarkupSamplePicture.h"
#include "Markup/Pictures/MarkupImageFileReader.h"
#include "Markup/Pictures/MarkupPictureEncoder.h"
#include "PictureFiles/PictureDensity.h"
#include "PictureFiles/PictureEncoders.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

using ::quorvel::testing::TemporaryFolder;
using ::quorvel::testing::writeFile;

// A 1 x 1 GIF.
const std::string pictureFilesGif(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00\x21\xf9\x04\x01\x00\x00\x00"
    "\x00\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
    43);

// Encodes with the encoder that matches the format. If it yields nothing, the expectation marks
// the test as failed but does not stop it, and the empty string lets the caller run on.
std::string encodedSample(PictureEncoders::Picture picture, MarkupPictureFormat format) {
  std::optional<std::vector<std::uint8_t>> bytes;
  if (format == MarkupPictureFormat::png) bytes = PictureEncoders::encodePng(picture);
  if (format == MarkupPictureFormat::jpeg) bytes = PictureEncoders::encodeJpeg(picture);
  if (format == MarkupPictureFormat::heic) bytes = PictureEncoders::encodeHeic(picture);
  EXPECT_TRUE(bytes);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// A 24 x 16 sample picture as file bytes at `dotsPerInch`.
std::string sampleFile(MarkupPictureFormat format, double dotsPerInch) {
  // Four bytes for each of the 24 x 16 pixels, 1536 in all, each 0x80. The content does not matter
  // to the callers, which check scale, size, path and format.
  const PixelImage pixels{24, 16, 96, PixelBytes(std::vector<std::uint8_t>(24 * 16 * 4, 0x80))};
  return encodedSample({pixels, false, dotsPerInch}, format);
}

// The same PNG without its pHYs chunk (length, type, 9 bytes and check sum).
std::string withoutDensity(std::string png) {
  // The search lands on the chunk's type, while the chunk itself starts 4 bytes earlier with its
  // length. From there 4 + 4 + 9 + 4 = 21 bytes go, which leaves the neighbouring chunks whole.
  const std::size_t type = png.find("pHYs");
  EXPECT_NE(type, std::string::npos);
  png.erase(type - 4, 21);
  return png;
}

// The span only views the string's bytes, so the string has to outlive it.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A picture with a transparent corner and half-transparent pixels.
QImage translucentPicture() {
  QImage image(20, 10, QImage::Format_ARGB32);
  for (int y = 0; y < 10; ++y) {
    // Columns 0 to 4 get alpha 0; from column 5 on alpha runs from 105 to 245, so no pixel is
    // fully opaque. The transparent pixels still have a colour under them, which shows whether an
    // encoder drops alpha or blends it.
    for (int x = 0; x < 20; ++x) image.setPixel(x, y, qRgba(x * 12, y * 25, 200, x < 5 ? 0 : 55 + x * 10));
  }
  return image;
}

// GoogleTest builds a new fixture for each test, so a file written by one test is not in the
// folder of another.
class MarkupPictureFilesTest : public ::testing::Test {
 protected:
  // Goes through the disk because the reader takes a path. The name is the caller's to choose, so
  // it can disagree with the bytes or have no extension.
  Expected<MarkupOriginal, MarkupPictureError> read(const std::string& name, const std::string& bytes) {
    writeFile(folder / name, bytes);
    return reader.picture(folder / name);
  }

  // Declared first and therefore destroyed last, after the reader and the encoder.
  TemporaryFolder folder;
  MarkupImageFileReader reader;
  MarkupPictureEncoder encoder;
};

// The scale is the density over 72, rounded to two decimals: 100 / 72 = 1.388... gives 1.39. A
// result out of range becomes 1 and is not moved to the nearest limit: 50 would give 0.69 and 1000
// would give 13.89, and both read as 1, while 576 gives 8 and is kept.
TEST_F(MarkupPictureFilesTest, ScaleComesFromTheStatedDensity) {
  struct Case {
    MarkupPictureFormat format;
    double dotsPerInch;
    double scale;
  };
  for (const Case& each : {Case{MarkupPictureFormat::png, 144, 2}, Case{MarkupPictureFormat::png, 72, 1},
                           Case{MarkupPictureFormat::png, 100, 1.39}, Case{MarkupPictureFormat::png, 50, 1},
                           Case{MarkupPictureFormat::png, 1000, 1}, Case{MarkupPictureFormat::png, 576, 8},
                           Case{MarkupPictureFormat::jpeg, 144, 2}, Case{MarkupPictureFormat::heic, 144, 2}}) {
    SCOPED_TRACE(std::string(toString(each.format)) + " " + std::to_string(each.dotsPerInch));
    const auto opened = read("shot", sampleFile(each.format, each.dotsPerInch));
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->info.scale, each.scale);
    EXPECT_EQ(opened->info.pixelSize, (MarkupPixelSize{24, 16}));
    EXPECT_EQ(opened->info.fileURL, folder / "shot");
  }
  // The file is encoded at 144 before the chunk is cut out, so a scale of 1 here can only come
  // from the density being absent.
  const auto plain = read("plain.png", withoutDensity(sampleFile(MarkupPictureFormat::png, 144)));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->info.scale, 1);
  EXPECT_EQ(MarkupImageFileReader::scale(std::numeric_limits<double>::infinity()), 1);
}

// The container the bytes name decides, whatever the file is called.
TEST_F(MarkupPictureFilesTest, FormatIsTheSniffedContainer) {
  struct Case {
    std::string name;
    MarkupPictureFormat written;
  };
  for (const Case& each : {Case{"a.jpg", MarkupPictureFormat::png}, Case{"b.png", MarkupPictureFormat::jpeg},
                           Case{"c.png", MarkupPictureFormat::heic}, Case{"d", MarkupPictureFormat::jpeg}}) {
    const auto opened = read(each.name, sampleFile(each.written, 72));
    ASSERT_TRUE(opened) << each.name;
    EXPECT_EQ(opened->format, each.written) << each.name;
  }
}

// Two errors are told apart. A path that leads to nothing, is relative or is empty is missing;
// something that exists but is no usable picture is unreadable. The same GIF is tried under two
// names, so an extension of png does not help it.
TEST_F(MarkupPictureFilesTest, RefusedFiles) {
  const std::string png = sampleFile(MarkupPictureFormat::png, 72);
  writeFile(folder / "real.png", png);
  // The link points at a file that opens by its own path, as the last check shows, so it is the
  // link itself that is refused.
  std::filesystem::create_symlink(folder / "real.png", folder / "link.png");
  std::filesystem::create_directory(folder / "folder.png");
  writeFile(folder / "empty.png", "");
  writeFile(folder / "anim.gif", pictureFilesGif);
  writeFile(folder / "gif.png", pictureFilesGif);
  // Half the file still starts with a valid PNG signature, so recognising the container is not
  // enough to accept it.
  writeFile(folder / "cut.png", png.substr(0, png.size() / 2));
  writeFile(folder / "noise.png", std::string(500, 'x'));
  struct Case {
    std::filesystem::path path;
    MarkupPictureError error;
  };
  // In real.png/inside.png a plain file stands where a folder should be, which counts as missing.
  // /dev/zero exists but has no end, so a reader that tried to read all of it would never return.
  for (const Case& each : {Case{folder / "link.png", MarkupPictureError::unreadable},
                           Case{folder / "folder.png", MarkupPictureError::unreadable},
                           Case{folder / "empty.png", MarkupPictureError::unreadable},
                           Case{folder / "anim.gif", MarkupPictureError::unreadable},
                           Case{folder / "gif.png", MarkupPictureError::unreadable},
                           Case{folder / "cut.png", MarkupPictureError::unreadable},
                           Case{folder / "noise.png", MarkupPictureError::unreadable},
                           Case{folder / "gone.png", MarkupPictureError::missing},
                           Case{folder / "real.png" / "inside.png", MarkupPictureError::missing},
                           Case{"relative/shot.png", MarkupPictureError::missing},
                           Case{"", MarkupPictureError::missing}, Case{"/dev/zero", MarkupPictureError::unreadable}}) {
    const auto opened = reader.picture(each.path);
    ASSERT_FALSE(opened) << each.path;
    EXPECT_EQ(opened.error(), each.error) << each.path;
  }
  EXPECT_TRUE(reader.picture(folder / "real.png"));
}

// The reverse of the reading rule: scale 2 is written as 2 x 72 = 144 dots per inch. Zero,
// negative and NaN scales are written as 72, the density of scale 1.
TEST_F(MarkupPictureFilesTest, EncodedFilesStateTheDensityOfTheirScale) {
  const QImage picture = *MarkupSamplePicture::image(40, 30);
  struct Case {
    MarkupPictureFormat format;
    double scale;
    double dotsPerInch;
  };
  for (const Case& each : {Case{MarkupPictureFormat::png, 2, 144}, Case{MarkupPictureFormat::jpeg, 2, 144},
                           Case{MarkupPictureFormat::heic, 2, 144}, Case{MarkupPictureFormat::png, 0, 72},
                           Case{MarkupPictureFormat::png, -1, 72}, Case{MarkupPictureFormat::jpeg, std::nan(""), 72}}) {
    SCOPED_TRACE(std::string(toString(each.format)) + " " + std::to_string(each.scale));
    const std::optional<std::string> data = encoder.data(picture, each.format, each.scale);
    ASSERT_TRUE(data);
    const std::optional<double> density = PictureDensity::dotsPerInch(bytesOf(*data));
    ASSERT_TRUE(density);
    // PNG stores whole pixels per metre, so the density cannot come back exactly: 72 dots per inch
    // is 2834.6 per metre, stored as 2835, which reads as 72.009.
    EXPECT_NEAR(*density, each.dotsPerInch, 0.01);
  }
  EXPECT_FALSE(encoder.data(QImage(), MarkupPictureFormat::png, 1));
}

// PNG has to return the exact pixels. HEIC and JPEG are checked for format, size or scale and for
// what happens to alpha, because lossy pixels cannot be compared one by one.
TEST_F(MarkupPictureFilesTest, RoundTripsKeepScaleSizeAndPixels) {
  const QImage translucent = translucentPicture();
  const auto png = read("a.png", *encoder.data(translucent, MarkupPictureFormat::png, 2));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->format, MarkupPictureFormat::png);
  EXPECT_EQ(png->info.scale, 2);
  EXPECT_EQ(png->image->format(), QImage::Format_ARGB32_Premultiplied);
  QImage expected = translucent.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // Setting the colour space changes the tag and not the pixel values. It takes the tag out of the
  // comparison, which is then about format, size and pixels.
  expected.setColorSpace(png->image->colorSpace());
  EXPECT_EQ(*png->image, expected);

  const auto heic = read("b.heic", *encoder.data(*MarkupSamplePicture::image(64, 48), MarkupPictureFormat::heic, 2));
  ASSERT_TRUE(heic);
  EXPECT_EQ(heic->format, MarkupPictureFormat::heic);
  EXPECT_EQ(heic->info.scale, 2);
  EXPECT_EQ(heic->info.pixelSize, (MarkupPixelSize{64, 48}));
  EXPECT_FALSE(heic->image->hasAlphaChannel());

  // JPEG keeps no transparency: the picture shows on white.
  const auto jpeg = read("c.jpg", *encoder.data(translucent, MarkupPictureFormat::jpeg, 1));
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(jpeg->image->format(), QImage::Format_RGB32);
  // In the source this pixel has alpha 0 over a red of 12. A red near 255 shows that it was
  // blended onto white; dropping the alpha would have left it dark. The margin of 10 allows for
  // JPEG loss.
  EXPECT_GE(qRed(jpeg->image->pixel(1, 1)), 245);
}

}  // namespace
}  // namespace quorvel
