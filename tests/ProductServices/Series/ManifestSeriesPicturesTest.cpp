/*
 * Checks how a series manifest, a file of JSON lines, becomes a list of pictures with a length in
 * seconds. Each test writes a manifest into a fresh folder and reads it back through
 * ManifestSeriesPictures. The picture files themselves are not created, so the lists rest on the
 * manifest's lines alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CaptureBar/Series/SeriesManifest.h"
#include "ProductServices/Series/ManifestSeriesPictures.h"
#include "QuorvelCore/Product/ProductIdentity.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryFolder;
using testing::writeFile;

constexpr const char* manifestName = ".test-series.jsonl";
constexpr const char* header = R"({"series":1,"interval":2,"pixelWidth":800,"pixelHeight":600})";
constexpr const char* second = R"({"at":2,"file":"b.png"})";
constexpr const char* third = R"({"at":4.5,"file":"c.png"})";

TEST(ManifestSeriesPicturesTest, ListsThePicturesOfTheCompleteLinesWithTheSeriesLength) {
  const std::string first = R"({"at":0,"file":"a.png"})";
  struct Case {
    const char* name;
    std::string manifest;
    double seconds;
    std::vector<std::string> files;
  };
  const std::string footer = R"({"kept":3,"seconds":3600.5,"bytes":10,"reason":"stopped","recovered":false})";
  // Without a footer the length is the offset of the last complete picture line: 4.5 with three
  // pictures, 2 when the third line is cut short. A footer's seconds win over the offsets, here
  // 3600.5 against 2. Its "kept" of 3 does not change the list, which has the two pictures that
  // have lines.
  const Case cases[] = {
      {"header only", std::string(header) + "\n", 0, {}},
      {"no footer", std::string(header) + "\n" + first + "\n" + second + "\n" + third + "\n", 4.5, {"a", "b", "c"}},
      {"footer", std::string(header) + "\n" + first + "\n" + second + "\n" + footer + "\n", 3600.5, {"a", "b"}},
      {"cut last line", std::string(header) + "\n" + first + "\n" + second + "\n" + R"({"at":4.5,"fi)", 2, {"a", "b"}},
  };
  for (const Case& c : cases) {
    const TemporaryFolder folder;
    writeFile(folder / manifestName, c.manifest);
    const auto list = ManifestSeriesPictures(manifestName).pictures(folder.path());
    // Stops the test on an error, since the lines below dereference the result.
    ASSERT_TRUE(list) << c.name;
    EXPECT_EQ(list->seconds, c.seconds) << c.name;
    std::vector<std::string> files;
    for (const SeriesPicture& picture : list->pictures) {
      EXPECT_EQ(picture.url.parent_path(), folder.path()) << c.name;
      files.push_back(picture.url.stem().string());
    }
    EXPECT_EQ(files, c.files) << c.name;
  }
}

TEST(ManifestSeriesPicturesTest, KeepsTheOffsetsOfTheManifestInItsOrder) {
  const TemporaryFolder folder;
  // The later picture is written first, so a reader that sorted by offset would return 2 before
  // 4.5 and fail.
  writeFile(folder / manifestName, std::string(header) + "\n" + third + "\n" + second + "\n");
  const auto list = ManifestSeriesPictures(manifestName).pictures(folder.path());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->pictures, (std::vector<SeriesPicture>{{4.5, folder / "c.png"}, {2, folder / "b.png"}}));
}

TEST(ManifestSeriesPicturesTest, AFolderWithoutAReadableManifestIsUnreadable) {
  const TemporaryFolder folder;
  const ManifestSeriesPictures lister(manifestName);
  EXPECT_EQ(lister.pictures(folder.path()).error(), UnderstandingError::unreadable());

  // A well-formed picture line does not make up for a missing header.
  writeFile(folder / manifestName, R"({"at":0,"file":"a.png"})"
                                   "\n");
  EXPECT_EQ(lister.pictures(folder.path()).error(), UnderstandingError::unreadable()) << "no header";

  // The old manifest has to go first, as a link cannot be created over an existing file. The
  // link's target holds a valid header, which alone reads as an empty list in the first test, so
  // the error here comes from the link.
  fs::remove(folder / manifestName);
  writeFile(folder / "elsewhere.jsonl", std::string(header) + "\n");
  fs::create_symlink(folder / "elsewhere.jsonl", folder / manifestName);
  EXPECT_EQ(lister.pictures(folder.path()).error(), UnderstandingError::unreadable()) << "a link";
}

TEST(ManifestSeriesPicturesTest, ReadsTheManifestTheSeriesWriterNames) {
  const TemporaryFolder folder;
  const ProductIdentity identity = ProductIdentity::placeholder();
  // The writer's own naming function supplies the file name while the reader derives its name from
  // the identity. If the two drifted apart, the reader would find no manifest.
  writeFile(folder / SeriesManifest::fileName(identity), std::string(header) + "\n" + second + "\n");
  const auto list = ManifestSeriesPictures(identity).pictures(folder.path());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->pictures.size(), 1u);
}

}  // namespace
}  // namespace quorvel
