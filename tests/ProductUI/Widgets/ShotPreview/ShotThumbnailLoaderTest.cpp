// The shot preview's pictures from files the test writes: PNG with its transparency, JPEG turned as
// its EXIF orientation says, HEIC, sizes at most 640, and files refused before decoding.
#include "ProductUI/Widgets/ShotPreview/ShotThumbnailLoader.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "PictureFiles/PictureOrientation.h"
#include "PictureFiles/PictureEncoders.h"
#include "ProductUI/Thumbnails/ThumbnailScaling.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

// Binary mode keeps the bytes unchanged on every platform. The temporary stream closes at the end
// of the statement, so the file is complete before anything reads it.
void writeBytes(const std::filesystem::path& file, const QByteArray& bytes) {
  std::ofstream(file, std::ios::binary).write(bytes.constData(), bytes.size());
}

QByteArray encoded(const QImage& picture, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, format);
  return bytes;
}

// A JPEG with an APP1 segment right after its start marker naming the orientation (little-endian TIFF,
// one directory entry).
QByteArray jpegWithOrientation(const QImage& picture, int orientation) {
  const QByteArray plain = encoded(picture, "JPEG");
  // The length is given because the data contains zero bytes, which would end a plain C string
  // early.
  QByteArray tiff("II\x2A\x00\x08\x00\x00\x00", 8);
  tiff += QByteArray("\x01\x00", 2);                          // one entry
  tiff += QByteArray("\x12\x01\x03\x00\x01\x00\x00\x00", 8);  // orientation, short, one
  // The two-byte value sits at the front of a four-byte field, low byte first, and zeros fill the
  // rest.
  tiff += QByteArray(1, static_cast<char>(orientation)) + QByteArray(3, '\0');
  tiff += QByteArray(4, '\0');  // no next directory
  const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
  // The segment length counts its own two bytes but not the marker. Here the body is 6 + 26 = 32
  // bytes, so the length is 34, written high byte first as 0x00 0x22.
  const int length = static_cast<int>(body.size()) + 2;
  QByteArray segment("\xFF\xE1", 2);
  segment += static_cast<char>(length >> 8);
  segment += static_cast<char>(length & 0xFF);
  // The first two bytes are the JPEG start marker; the segment goes between it and the rest of the
  // encoded file.
  return plain.left(2) + segment + body + plain.mid(2);
}

// Red in the top-left quarter, blue elsewhere: where the red lands tells how the picture was turned.
QImage markedPicture(int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  for (int y = 0; y < height / 4; ++y) {
    for (int x = 0; x < width / 4; ++x) picture.setPixelColor(x, y, Qt::red);
  }
  return picture;
}

// Loose limits, because JPEG and HEIC do not keep colours exactly.
bool isRed(const QColor& colour) { return colour.red() > 200 && colour.blue() < 60; }

class ShotThumbnailLoaderTest : public ::testing::Test {
 protected:
  // Every call overwrites the same file, whose name has no extension, so the format can only be
  // told from the content.
  std::optional<QImage> thumbnailOf(const QByteArray& bytes) {
    const std::filesystem::path file = folder.path() / "shot";
    writeBytes(file, bytes);
    return ShotThumbnailLoader::picture(file, ShotThumbnailLoader::maxPixelSize);
  }

  testing::TemporaryFolder folder;
};

TEST_F(ShotThumbnailLoaderTest, aPngKeepsItsTransparencyAndShrinksTo640) {
  QImage picture(1280, 800, QImage::Format_ARGB32);
  picture.fill(QColor(20, 40, 200, 255));
  for (int y = 0; y < 800; ++y) {
    for (int x = 0; x < 100; ++x) picture.setPixelColor(x, y, QColor(0, 0, 0, 60));
  }
  const std::optional<QImage> thumbnail = thumbnailOf(encoded(picture, "PNG"));
  ASSERT_TRUE(thumbnail);
  EXPECT_EQ(thumbnail->size(), QSize(640, 400));
  EXPECT_TRUE(thumbnail->hasAlphaChannel());
  // Halving 1280 × 800 turns the 100 see-through columns into 50, so x = 10 is well inside them
  // and x = 400 is in the opaque part.
  EXPECT_NEAR(thumbnail->pixelColor(10, 200).alpha(), 60, 2) << "the shadow stays see-through";
  EXPECT_EQ(thumbnail->pixelColor(400, 200).alpha(), 255);
}

TEST_F(ShotThumbnailLoaderTest, aJpegIsTurnedAsItsOrientationSays) {
  struct OrientationCase {
    int orientation;
    QSize size;
    QPoint red;
  };
  // The red corner of a 400 × 200 picture after each turn.
  const std::vector<OrientationCase> cases{
      {1, {400, 200}, {10, 10}}, {2, {400, 200}, {390, 10}}, {3, {400, 200}, {390, 190}}, {4, {400, 200}, {10, 190}},
      {5, {200, 400}, {10, 10}}, {6, {200, 400}, {190, 10}}, {7, {200, 400}, {190, 390}}, {8, {200, 400}, {10, 390}},
  };
  // At 400 × 200 nothing is scaled, so the points are exact. Orientations 5 to 8 swap the sides:
  // for 6, a quarter turn clockwise, the source point (10, 10) lands at x = 200 - 10 = 190, y =
  // 10.
  for (const OrientationCase& each : cases) {
    const std::optional<QImage> thumbnail = thumbnailOf(jpegWithOrientation(markedPicture(400, 200), each.orientation));
    ASSERT_TRUE(thumbnail) << each.orientation;
    EXPECT_EQ(thumbnail->size(), each.size) << each.orientation;
    EXPECT_TRUE(isRed(thumbnail->pixelColor(each.red))) << each.orientation;
  }
}

TEST_F(ShotThumbnailLoaderTest, aBrokenOrientationLeavesTheJpegUpright) {
  const QByteArray good = jpegWithOrientation(markedPicture(400, 200), 6);
  const auto orientationOf = [](const QByteArray& bytes) {
    return PictureOrientation::exifOrientation(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())));
  };
  // Shows that the undamaged bytes are read as 6, so an answer of 1 below comes from the damage
  // and not from a segment that was never found.
  ASSERT_EQ(orientationOf(good), 6);
  // The TIFF block starts at 12, after the start marker, the segment marker and length and "Exif\0\0";
  // its directory offset is at 4 in it, and the orientation value at 18.
  constexpr int tiff = 12;
  QByteArray farDirectory = good;
  // The offset changes from 8 to 127, far past the end of the 26-byte TIFF block.
  farDirectory[tiff + 4] = '\x7F';
  QByteArray outOfRange = good;
  // Orientations run from 1 to 8, so 9 is just past the range. The value is at 18 because the
  // header takes 8 bytes, the entry count 2, and the tag, type and count 8.
  outOfRange[tiff + 18] = 9;
  // The segment's length, 1: shorter than its own length field.
  QByteArray shortSegment = good;
  // Only the low byte needs changing, since the high byte of a length of 34 is already zero.
  shortSegment[5] = 1;
  // Twenty bytes keep the 12 before the TIFF block and its 8-byte header, so the data ends where
  // the directory should begin.
  for (const QByteArray& broken : {farDirectory, outOfRange, shortSegment, good.left(20)}) {
    EXPECT_EQ(orientationOf(broken), 1);
  }
  const std::optional<QImage> thumbnail = thumbnailOf(outOfRange);
  ASSERT_TRUE(thumbnail);
  // Still wider than high: the bad value neither turned the picture nor stopped it from loading.
  EXPECT_EQ(thumbnail->size(), QSize(400, 200));
}

TEST_F(ShotThumbnailLoaderTest, aLargeJpegIsDecodedSmallAndFittedTo640) {
  const std::optional<QImage> thumbnail = thumbnailOf(encoded(markedPicture(2560, 1440), "JPEG"));
  ASSERT_TRUE(thumbnail);
  // 2560 × 1440 divided by four. The red quarter shrinks from 640 × 360 to 160 × 90, so (20, 20)
  // is inside it and (600, 300) is outside.
  EXPECT_EQ(thumbnail->size(), QSize(640, 360));
  EXPECT_TRUE(isRed(thumbnail->pixelColor(20, 20)));
  EXPECT_FALSE(isRed(thumbnail->pixelColor(600, 300)));
}

TEST_F(ShotThumbnailLoaderTest, aHeicShows) {
  const QImage picture = markedPicture(320, 160).convertToFormat(QImage::Format_ARGB32);
  // On a little-endian machine ARGB32 pixels lie in memory as blue, green, red, alpha. Four-byte
  // pixels need no row padding, so the rows are 4 * 320 bytes apart, as stated below.
  std::vector<std::uint8_t> bgra(picture.constBits(), picture.constBits() + picture.sizeInBytes());
  const PixelImage pixels{320, 160, 4 * 320, PixelBytes(std::move(bgra))};
  const std::optional<std::vector<std::uint8_t>> heic = PictureEncoders::encodeHeic({pixels, false, 72});
  ASSERT_TRUE(heic);
  const std::optional<QImage> thumbnail =
      thumbnailOf(QByteArray(reinterpret_cast<const char*>(heic->data()), static_cast<qsizetype>(heic->size())));
  ASSERT_TRUE(thumbnail);
  EXPECT_EQ(thumbnail->size(), QSize(320, 160));
  EXPECT_TRUE(isRed(thumbnail->pixelColor(10, 10)));
}

TEST_F(ShotThumbnailLoaderTest, unreadableFilesGiveNoPicture) {
  const QByteArray png = encoded(markedPicture(200, 100), "PNG");
  // Half a PNG must give no picture at all, not one with its lower part blank.
  EXPECT_FALSE(thumbnailOf(png.left(png.size() / 2))) << "truncated";
  EXPECT_FALSE(thumbnailOf(QByteArray("not a picture at all")));
  EXPECT_FALSE(ShotThumbnailLoader::picture(folder.path() / "missing.png", 640));
  writeBytes(folder.path() / "real.png", png);
  std::filesystem::create_symlink(folder.path() / "real.png", folder.path() / "link.png");
  EXPECT_FALSE(ShotThumbnailLoader::picture(folder.path() / "link.png", 640)) << "links are not followed";
  EXPECT_FALSE(ShotThumbnailLoader::picture(folder.path(), 640)) << "a folder";
  // The link's target loads by its own path, so the refusal above is due to the link and not to
  // the file's content.
  EXPECT_TRUE(ShotThumbnailLoader::picture(folder.path() / "real.png", 640));
}

TEST(ThumbnailScalingTest, longerSideAtMostTheLimit) {
  struct DownscaleCase {
    QSize size;
    int limit;
    QSize scaled;
  };
  // 300 × 2000 gives 300 * 640 / 2000 = 96. For 3 × 1001 the short side is 1.92 and rounds to 2;
  // for 1 × 5000 it is 0.13 and is held at 1, so no side vanishes. A limit of 0 leaves the size
  // alone.
  const std::vector<DownscaleCase> cases{
      {{1280, 800}, 640, {640, 400}}, {{640, 100}, 640, {640, 100}}, {{300, 2000}, 640, {96, 640}},
      {{3, 1001}, 640, {2, 640}},     {{1, 5000}, 640, {1, 640}},    {{2000, 1000}, 0, {2000, 1000}},
  };
  for (const DownscaleCase& each : cases) {
    QImage picture(each.size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    EXPECT_EQ(downscaledPicture(picture, each.limit).size(), each.scaled)
        << each.size.width() << "x" << each.size.height();
  }
}

}  // namespace
}  // namespace quorvel
