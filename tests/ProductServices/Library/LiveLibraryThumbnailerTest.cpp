// Thumbnails read from real files: pictures fitted to the asked side, a series' cover, a recording's
// frame near its first second (or its first frame), and files that give none.
#include <gtest/gtest.h>

#include <fstream>

#include <QColor>
#include <QImage>

#include "../../QuorvelCore/TemporaryFolder.h"
#include "../../UnderstandingLive/FrameMovie.h"
#include "../../UnderstandingLive/RunToEnd.h"
#include "ProductServices/Library/LiveLibraryThumbnailer.h"

namespace quorvel {
namespace {

PixelImage greyFrame(std::uint8_t level) {
  PixelImage image;
  image.width = 64;
  image.height = 48;
  image.bytesPerRow = 64 * 4;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(64 * 48 * 4), level);
  for (std::size_t alpha = 3; alpha < bytes.size(); alpha += 4) bytes[alpha] = 0xFF;
  image.bgra = PixelBytes(std::move(bytes));
  return image;
}

void writePicture(const std::filesystem::path& path, int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(QColor(30, 120, 200));
  ASSERT_TRUE(picture.save(QString::fromStdString(path.string()), "PNG"));
}

TEST(LiveLibraryThumbnailer, theFrameIsAskedNearTheFirstSecond) {
  struct Case {
    std::optional<double> duration;
    double second;
  };
  const Case cases[] = {{10, 1}, {1.5, 0.75}, {std::nullopt, 0}, {0, 0}, {-3, 0}, {INFINITY, 0}, {NAN, 0}};
  for (const Case& sample : cases) EXPECT_EQ(LiveLibraryThumbnailer::frameSecond(sample.duration), sample.second);
}

TEST(LiveLibraryThumbnailer, picturesAreFittedToTheAskedSide) {
  testing::TemporaryFolder folder;
  writePicture(folder.path() / "wide.png", 1600, 1000);
  const auto fitted = LiveLibraryThumbnailer::picture(folder.path() / "wide.png", 400);
  ASSERT_TRUE(fitted);
  EXPECT_EQ(fitted->size(), QSize(400, 250));
  EXPECT_EQ(QColor(fitted->pixel(10, 10)), QColor(30, 120, 200));
  EXPECT_EQ(LiveLibraryThumbnailer::picture(folder.path() / "wide.png", 0)->size(), QSize(1, 1))
      << "a side below 1 counts as 1";
  writePicture(folder.path() / "small.png", 40, 30);
  EXPECT_EQ(LiveLibraryThumbnailer::picture(folder.path() / "small.png", 400)->size(), QSize(40, 30))
      << "never scaled up";
}

TEST(LiveLibraryThumbnailer, unreadableFilesGiveNone) {
  testing::TemporaryFolder folder;
  writePicture(folder.path() / "real.png", 100, 100);
  std::filesystem::create_symlink(folder.path() / "real.png", folder.path() / "link.png");
  std::ofstream(folder.path() / "text.png") << "no picture here";
  for (const char* name : {"missing.png", "link.png", "text.png"}) {
    EXPECT_FALSE(LiveLibraryThumbnailer::picture(folder.path() / name, 400)) << name;
  }
  EXPECT_FALSE(LiveLibraryThumbnailer::picture(folder.path(), 400)) << "a folder";
}

TEST(LiveLibraryThumbnailer, aRecordingGivesItsFrameNearOneSecondElseItsFirst) {
  testing::TemporaryFolder folder;
  testing::writeFrameMovie(folder.path() / "movie.mov", {{0, greyFrame(20)}, {1, greyFrame(140)}, {2, greyFrame(220)}});
  const auto frame = LiveLibraryThumbnailer::movieFrame(folder.path() / "movie.mov", 10, 32);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->size(), QSize(32, 24));
  EXPECT_NEAR(qGray(frame->pixel(5, 5)), 140, 2);
  testing::writeFrameMovie(folder.path() / "still.mov", {{0, greyFrame(60)}});
  const auto first = LiveLibraryThumbnailer::movieFrame(folder.path() / "still.mov", 10, 32);
  ASSERT_TRUE(first) << "nothing at 1 s: the first frame";
  EXPECT_NEAR(qGray(first->pixel(5, 5)), 60, 2);
  EXPECT_FALSE(LiveLibraryThumbnailer::movieFrame(folder.path() / "none.mov", 10, 32));
}

TEST(LiveLibraryThumbnailer, itemsTakeTheirOwnFilesAndNeverCarryMarkup) {
  testing::TemporaryFolder folder;
  std::filesystem::create_directory(folder.path() / "Series");
  writePicture(folder.path() / "Series" / "0001.png", 800, 600);
  LibraryItem series;
  series.kind = LibraryItemKind::series;
  series.fileURL = folder.path() / "Series";
  series.series = SeriesFacts{};
  series.series->firstPicture = "0001.png";
  LiveLibraryThumbnailer thumbnailer;
  const std::optional<LibraryThumbnail> made = testing::runToEnd(thumbnailer.thumbnail(series, 200));
  series.series->firstPicture.reset();
  const std::optional<LibraryThumbnail> folderOnly = testing::runToEnd(thumbnailer.thumbnail(series, 200));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->image.size(), QSize(200, 150));
  EXPECT_FALSE(made->markup);
  EXPECT_FALSE(folderOnly) << "a series without a named first picture asks for its folder";
}

}  // namespace
}  // namespace quorvel
