// Thumbnails read from real files: pictures fitted to the asked side, a series' cover, a recording's
// frame near its first second (or its first frame), and files that give none.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <QBuffer>
#include <QColor>
#include <QImage>

#include "../../QuorvelCore/TemporaryFolder.h"
#include "../../UnderstandingLive/FrameMovie.h"
#include "../../UnderstandingLive/MisbehavingHeicDecoders.h"
#include "../../UnderstandingLive/RunToEnd.h"
#include "PictureFiles/BoundedHeicDecoder.h"
#include "ProductServices/Library/LiveLibraryThumbnailer.h"
#include "ProductUI/Thumbnails/LibraryThumbnailCache.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Product/Logging.h"
#include "Support/Eventually.h"
#include "Support/HeldPoolThreads.h"
#include "Support/Patience.h"
#include "Support/TaskEnd.h"

namespace quorvel {
namespace {

// An opaque 64 × 48 frame of one grey. Its level lets a test tell by a single pixel which frame of
// a recording it was given.
PixelImage greyFrame(std::uint8_t level) {
  PixelImage image;
  image.width = 64;
  image.height = 48;
  image.bytesPerRow = 64 * 4;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(64 * 48 * 4), level);
  // Every fourth byte, from index 3, is alpha and set to full, whatever the level.
  for (std::size_t alpha = 3; alpha < bytes.size(); alpha += 4) bytes[alpha] = 0xFF;
  image.bgra = PixelBytes(std::move(bytes));
  return image;
}

// Left half dark, right half light.
PixelImage twoToneFrame() {
  PixelImage image = greyFrame(30);
  std::vector<std::uint8_t> bytes(image.bgra.bytes().begin(), image.bgra.bytes().end());
  for (std::size_t row = 0; row < 48; ++row) {
    // A row is 64 × 4 = 256 bytes, so offset 128 is pixel 32, the first of the right half. Index 3
    // of each pixel is skipped to keep alpha full.
    for (std::size_t at = row * 256 + 128; at < row * 256 + 256; ++at) {
      if (at % 4 != 3) bytes[at] = 220;
    }
  }
  image.bgra = PixelBytes(std::move(bytes));
  return image;
}

// A JPEG of 80 × 40 stored pixels in four coloured quarters, with an EXIF block stating `orientation`.
std::string orientedJpeg(int orientation, bool littleEndian) {
  // Red is top left, green top right, blue bottom left, and the white of the fill stays bottom
  // right. With four different corners, each turn or mirroring gives its own pair of top colours.
  QImage stored(80, 40, QImage::Format_RGB32);
  stored.fill(Qt::white);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 80; ++x) {
      if (y < 20) stored.setPixel(x, y, x < 40 ? qRgb(255, 0, 0) : qRgb(0, 255, 0));
      if (y >= 20 && x < 40) stored.setPixel(x, y, qRgb(0, 0, 255));
    }
  }
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(stored.save(&buffer, "JPEG", 100));
  const auto value = static_cast<char>(orientation);
  // The lengths are given because the literals contain zero bytes, which would otherwise end them.
  // Both variants come to 26 bytes; the orientation is the low byte of a two-byte number, so it
  // sits at index 18 in little endian and at index 19 in big endian.
  const std::string tiff = littleEndian ? std::string("II\x2A\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0", 18) + value +
                                              std::string("\0\0\0\0\0\0\0", 7)
                                        : std::string("MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0", 19) +
                                              value + std::string("\0\0\0\0\0\0", 6);
  const std::string body = std::string("Exif\0\0", 6) + tiff;
  // The length counts its own two bytes but not the marker: 6 + 26 + 2 = 34. It is written high
  // byte first in both variants, since the byte order chosen above applies only inside the block.
  const std::size_t length = body.size() + 2;
  const std::string segment =
      std::string("\xFF\xE1") + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) + body;
  std::string bytes = jpeg.toStdString();
  // A JPEG opens with a two-byte start marker; the segment goes right behind it.
  bytes.insert(2, segment);
  return bytes;
}

// Returns void because ASSERT_TRUE needs that; a failed save ends this helper, not the test that
// called it.
void writePicture(const std::filesystem::path& path, int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(QColor(30, 120, 200));
  ASSERT_TRUE(picture.save(QString::fromStdString(path.string()), "PNG"));
}

// How many decodings of `path` the misbehaving decoder's crashes told of while its picture was asked for.
int crashedDecodings(const std::filesystem::path& path) {
  // The capture starts before the picture is asked for, so it holds this request's messages alone.
  // A result of 0 together with no picture means that the file was refused without a decoding.
  QuorvelCore::LogCapture log;
  EXPECT_FALSE(LiveLibraryThumbnailer::picture(path, 200));
  return static_cast<int>(std::ranges::count_if(log.messages("pictures"), [](const std::string& message) {
    return message.find("crashed") != std::string::npos;
  }));
}

TEST(LiveLibraryThumbnailer, theFrameIsAskedNearTheFirstSecond) {
  struct Case {
    std::optional<double> duration;
    double second;
  };
  // The cases fit the smaller of one second and half the duration: 10 gives 1, and 1.5 gives 0.75.
  // An unknown, zero, negative or non-finite duration gives the very start.
  const Case cases[] = {{10, 1}, {1.5, 0.75}, {std::nullopt, 0}, {0, 0}, {-3, 0}, {INFINITY, 0}, {NAN, 0}};
  for (const Case& sample : cases) EXPECT_EQ(LiveLibraryThumbnailer::frameSecond(sample.duration), sample.second);
}

TEST(LiveLibraryThumbnailer, picturesAreFittedToTheAskedSide) {
  testing::TemporaryFolder folder;
  writePicture(folder.path() / "wide.png", 1600, 1000);
  // The longer side is brought to 400, a quarter of 1600, and the other follows: 1000 / 4 = 250.
  const auto fitted = LiveLibraryThumbnailer::picture(folder.path() / "wide.png", 400);
  ASSERT_TRUE(fitted);
  EXPECT_EQ(fitted->size(), QSize(400, 250));
  EXPECT_EQ(QColor(fitted->pixel(10, 10)), QColor(30, 120, 200));
  // At side 1 the height would come to 0.625 pixels, yet the result still has one full row.
  EXPECT_EQ(LiveLibraryThumbnailer::picture(folder.path() / "wide.png", 0)->size(), QSize(1, 1))
      << "a side below 1 counts as 1";
  writePicture(folder.path() / "small.png", 40, 30);
  EXPECT_EQ(LiveLibraryThumbnailer::picture(folder.path() / "small.png", 400)->size(), QSize(40, 30))
      << "never scaled up";
}

TEST(LiveLibraryThumbnailer, photosStandAsTheirOrientationSays) {
  // The expected size and top corners of the upright picture, for the same stored 80 × 40 pixels
  // each time.
  struct Case {
    int orientation;
    bool littleEndian;
    QSize size;
    QRgb topLeft;
    QRgb topRight;
  };
  const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255), white = qRgb(255, 255, 255);
  // Orientations 5 to 8 swap the sides, 80 × 40 becoming 40 × 80. Orientation 6 is tried in both
  // byte orders, and 9, outside the defined 1 to 8, leaves the picture as stored.
  const Case cases[] = {
      {1, false, {80, 40}, red, green},  {2, false, {80, 40}, green, red},   {3, false, {80, 40}, white, blue},
      {4, false, {80, 40}, blue, white}, {5, false, {40, 80}, red, blue},    {6, false, {40, 80}, blue, red},
      {6, true, {40, 80}, blue, red},    {7, false, {40, 80}, white, green}, {8, false, {40, 80}, green, white},
      {9, false, {80, 40}, red, green},
  };
  testing::TemporaryFolder folder;
  // JPEG is lossy even at quality 100, so each channel may be off by up to 23.
  const auto near = [](QRgb seen, QRgb expected) {
    return std::abs(qRed(seen) - qRed(expected)) < 24 && std::abs(qGreen(seen) - qGreen(expected)) < 24 &&
           std::abs(qBlue(seen) - qBlue(expected)) < 24;
  };
  for (const Case& sample : cases) {
    const std::filesystem::path file = folder.path() / "photo.jpg";
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read. The path is reused, hence the truncation.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << orientedJpeg(sample.orientation, sample.littleEndian);
    const auto upright = LiveLibraryThumbnailer::picture(file, 400);
    ASSERT_TRUE(upright) << sample.orientation;
    EXPECT_EQ(upright->size(), sample.size) << sample.orientation;
    // Sampled a few pixels in from the edges, well inside a quarter. The two top corners are
    // enough, as no two of the eight orientations share the same pair.
    EXPECT_TRUE(near(upright->pixel(4, 4), sample.topLeft)) << sample.orientation;
    EXPECT_TRUE(near(upright->pixel(upright->width() - 5, 4), sample.topRight)) << sample.orientation;
  }
}

TEST(LiveLibraryThumbnailer, unreadableFilesGiveNone) {
  testing::TemporaryFolder folder;
  writePicture(folder.path() / "real.png", 100, 100);
  // The target is a readable picture, so a missing result comes from the link itself.
  std::filesystem::create_symlink(folder.path() / "real.png", folder.path() / "link.png");
  std::ofstream(folder.path() / "text.png") << "no picture here";
  for (const char* name : {"missing.png", "link.png", "text.png"}) {
    EXPECT_FALSE(LiveLibraryThumbnailer::picture(folder.path() / name, 400)) << name;
  }
  // A path that exists but is no regular file gives none as well.
  EXPECT_FALSE(LiveLibraryThumbnailer::picture(folder.path(), 400)) << "a folder";
}

TEST(LiveLibraryThumbnailer, aRecordingGivesItsFrameNearOneSecondElseItsFirst) {
  testing::TemporaryFolder folder;
  // Frames at 0, 1 and 2 seconds with levels far apart: a duration of 10 asks for second 1, so
  // level 140 is expected and neither 20 nor 220 can pass for it.
  testing::writeFrameMovie(folder.path() / "movie.mov", {{0, greyFrame(20)}, {1, greyFrame(140)}, {2, greyFrame(220)}});
  const auto frame = LiveLibraryThumbnailer::movieFrame(folder.path() / "movie.mov", 10, 32);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->size(), QSize(32, 24));
  EXPECT_NEAR(qGray(frame->pixel(5, 5)), 140, 2);
  // The only frame stands at 0 while second 1 is asked for, which forces the fallback to the first
  // frame.
  testing::writeFrameMovie(folder.path() / "still.mov", {{0, greyFrame(60)}});
  const auto first = LiveLibraryThumbnailer::movieFrame(folder.path() / "still.mov", 10, 32);
  ASSERT_TRUE(first) << "nothing at 1 s: the first frame";
  EXPECT_NEAR(qGray(first->pixel(5, 5)), 60, 2);
  EXPECT_FALSE(LiveLibraryThumbnailer::movieFrame(folder.path() / "none.mov", 10, 32));
}

TEST(LiveLibraryThumbnailer, aTurnedRecordingGivesItsFrameAsShown) {
  testing::TemporaryFolder folder;
  // Stored 64 × 48 and turned by 90, so the sides swap before fitting: 48 × 64 at side 32 gives 24
  // × 32.
  testing::writeFrameMovie(folder.path() / "turned.mov", {{0, twoToneFrame()}}, 90);
  // Without a duration the frame is asked at second 0, where the only frame is.
  const auto frame = LiveLibraryThumbnailer::movieFrame(folder.path() / "turned.mov", std::nullopt, 32);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->size(), QSize(24, 32));
  EXPECT_LT(qGray(frame->pixel(12, 2)), 60) << "a quarter turn clockwise brings the dark left half on top";
  EXPECT_GT(qGray(frame->pixel(12, 29)), 180);
}

TEST(LiveLibraryThumbnailer, itemsTakeTheirOwnFilesAndNeverCarryMarkup) {
  testing::TemporaryFolder folder;
  std::filesystem::create_directory(folder.path() / "Series");
  writePicture(folder.path() / "Series" / "0001.png", 800, 600);
  LibraryItem series;
  series.kind = LibraryItemKind::series;
  series.fileURL = folder.path() / "Series";
  series.series = SeriesFacts{};
  // The name is relative to the series' folder, where the picture was written above.
  series.series->firstPicture = "0001.png";
  LiveLibraryThumbnailer thumbnailer;
  const std::optional<LibraryThumbnail> made = testing::runToEnd(thumbnailer.thumbnail(series, 200));
  // The first request has already run to its end, so this change touches only the second one,
  // which is left with a folder and no picture to read.
  series.series->firstPicture.reset();
  const std::optional<LibraryThumbnail> folderOnly = testing::runToEnd(thumbnailer.thumbnail(series, 200));
  ASSERT_TRUE(made);
  // 800 × 600 at side 200 gives 200 × 150, which shows that the picture in the folder was read.
  EXPECT_EQ(made->image.size(), QSize(200, 150));
  EXPECT_FALSE(made->markup);
  EXPECT_FALSE(folderOnly) << "a series without a named first picture asks for its folder";
}

TEST(LiveLibraryThumbnailer, aHeicFileRefusedForWhatItHoldsIsNotDecodedAgainWhileUnchanged) {
  // The substitution lasts as long as this object, so every HEIC decoding in the test runs a child
  // that crashes.
  const BoundedHeicDecoder::SubstitutedChild crashing({QUORVEL_MISBEHAVING_HEIC_DECODER, "crashes"});
  testing::TemporaryFolder folder;
  const std::filesystem::path crafted = folder.path() / "crafted.heic";
  testing::standInHeicFile(crafted, "crafted");
  // The first request decodes and crashes; the second finds the refusal remembered and starts no
  // child, so no crash is logged.
  EXPECT_EQ(crashedDecodings(crafted), 1);
  EXPECT_EQ(crashedDecodings(crafted), 0) << "unchanged";
  // The copy is decoded although its bytes are the same, so a refusal belongs to the file and not
  // to its content.
  std::filesystem::copy_file(crafted, folder.path() / "copy.heic");
  EXPECT_EQ(crashedDecodings(folder.path() / "copy.heic"), 1) << "the same bytes in another file";
  // Only the modification time moves, by a whole second so that a file system with coarse times
  // still shows it. That alone makes the remembered refusal void.
  std::filesystem::last_write_time(crafted, std::filesystem::last_write_time(crafted) + std::chrono::seconds(1));
  EXPECT_EQ(crashedDecodings(crafted), 1) << "modified";
  EXPECT_EQ(crashedDecodings(crafted), 0) << "unchanged since";
}

// A thumbnail scrolled away or a detail left: its decoding ends with it, and tells nothing of the file.
TEST(LiveLibraryThumbnailer, aThumbnailNoLongerWantedEndsItsDecodingAndIsNotRemembered) {
  testing::TemporaryFolder folder;
  LibraryItem shot;
  shot.kind = LibraryItemKind::screenshot;
  shot.fileURL = folder.path() / "slow.heic";
  // The returned string is what anyReading uses below to find a process that has this file in
  // hand.
  const std::string bytes = testing::standInHeicFile(shot.fileURL, "slow");
  {
    // Scoped in a block, so this substitution is gone before the crashing one is put in place.
    const BoundedHeicDecoder::SubstitutedChild sleeping({QUORVEL_MISBEHAVING_HEIC_DECODER, "sleeps"});
    SerialExecutor executor("test.thumbnail");
    LiveLibraryThumbnailer thumbnailer;
    const TaskHandle<std::optional<LibraryThumbnail>> handle = spawn(executor, thumbnailer.thumbnail(shot, 200));
    // Cancelling earlier could end the task before a decoding began, and the test would then show
    // nothing about ending one.
    ASSERT_TRUE(testing::eventually([&] { return testing::anyReading(bytes); }));
    handle.cancel();
    EXPECT_FALSE(testing::endedWith(handle, "the thumbnail"));
    EXPECT_FALSE(testing::anyReading(bytes)) << "ended and reaped before the thumbnail ended";
  }
  const BoundedHeicDecoder::SubstitutedChild crashing({QUORVEL_MISBEHAVING_HEIC_DECODER, "crashes"});
  // One crash means that the file was decoded again. Had the cancelled request been remembered as
  // a refusal, the count would be 0.
  EXPECT_EQ(crashedDecodings(shot.fileURL), 1);
}

// The grid's cache over real files on a computer of two cores: HEIC pictures asked first, whose
// decodings never end, take the two decoding turns and wait for them; PNG pictures asked after them come
// all the same, in the grid and in Quick Look or the detail, since a HEIC picture that waits for its
// turn holds none of the grid's places, and one that waits for its decoding holds no thread of the pool.
TEST(LiveLibraryThumbnailer, picturesOfOtherFormatsComeWhileHeicPicturesDecodeOnTwoCores) {
  // Decodings whose clock runs out only after the test's patience.
  const BoundedHeicDecoder::SubstitutedChild sleeping({QUORVEL_MISBEHAVING_HEIC_DECODER, "sleeps"},
                                                      2 * testing::patience.count());
  // Held for the whole test, so that a decoding which blocked a pool thread would leave too few
  // for the PNG pictures.
  const testing::HeldPoolThreads twoCores(2);
  testing::TemporaryFolder folder;
  // The tasks for the grid and for the detail all start on this one executor, like callers sharing
  // a main thread.
  SerialExecutor main("test.grid");
  const std::shared_ptr<LibraryThumbnailCache> cache =
      LibraryThumbnailCache::make(std::make_shared<LiveLibraryThumbnailer>(), 1 << 26, 512, 4);
  const auto shot = [](const std::filesystem::path& file) {
    LibraryItem item;
    item.id = Uuid::random();
    item.kind = LibraryItemKind::screenshot;
    item.fileURL = file;
    return item;
  };
  std::vector<std::string> slowFiles;
  std::vector<TaskHandle<std::optional<LibraryThumbnail>>> slow;
  // More pictures than can decode at once, so some are decoding and the rest wait for a turn while
  // the PNG pictures are asked for.
  for (int picture = 0; picture < 5; ++picture) {
    const std::filesystem::path file = folder.path() / ("slow " + std::to_string(picture) + ".heic");
    slowFiles.push_back(testing::standInHeicFile(file, file.filename().string()));
    slow.push_back(spawn(main, cache->thumbnail(shot(file), 400)));
  }
  // Counts the slow files that some process is reading now, which is the number of decodings under
  // way.
  const auto decoding = [&] {
    return std::ranges::count_if(slowFiles, [](const std::string& file) { return testing::anyReading(file); });
  };
  // The PNG pictures are asked for only once the decoding turns are taken; otherwise they could
  // come first and prove nothing.
  ASSERT_TRUE(testing::eventually([&] { return decoding() == BoundedHeicDecoder::decodingsAtOnce; }));
  std::vector<TaskHandle<std::optional<LibraryThumbnail>>> pictures;
  for (const char* name : {"first.png", "second.png"}) {
    writePicture(folder.path() / name, 800, 600);
    pictures.push_back(spawn(main, cache->thumbnail(shot(folder.path() / name), 400)));
  }
  // Quick Look's and the detail's way, past the grid's places.
  pictures.push_back(spawn(main, cache->picture(shot(folder.path() / "first.png"), 400)));
  // Kept in a variable instead of asserted here, since a failed assertion would leave the test
  // before the slow tasks are cancelled.
  const bool came = testing::eventually(
      [&] { return std::ranges::all_of(pictures, [](const auto& handle) { return handle.isFinished(); }); });
  // Checked before the cancelling: the turns are still taken, so the PNG pictures did not come
  // merely because a HEIC decoding had ended.
  EXPECT_EQ(decoding(), BoundedHeicDecoder::decodingsAtOnce) << "the HEIC pictures still decoding";
  // Whatever came, the slow ones end here, so that nothing waits behind them.
  for (const auto& handle : slow) handle.cancel();
  EXPECT_TRUE(came) << "the PNG pictures waited behind the HEIC pictures";
  for (const auto& handle : pictures) {
    const std::optional<LibraryThumbnail> thumbnail = testing::endedWith(handle, "a PNG picture");
    ASSERT_TRUE(thumbnail);
    // 800 × 600 at side 400 gives 400 × 300, by the grid's way and by the detail's alike.
    EXPECT_EQ(thumbnail->image.size(), QSize(400, 300));
  }
  // Both those that were decoding and those that still waited for a turn end without a picture.
  for (const auto& handle : slow) EXPECT_FALSE(testing::endedWith(handle, "a HEIC thumbnail"));
  // With every task ended, no process may still be reading one of the slow files.
  EXPECT_EQ(decoding(), 0);
}

}  // namespace
}  // namespace quorvel
