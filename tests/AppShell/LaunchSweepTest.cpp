#include "AppShell/LaunchSweep.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "Export/Placer/ExportFilePlacer.h"
#include "QuorvelCore/Product/ProductIdentity.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TemporaryFolder;
using testing::writeFile;

// A run killed while it exports into a folder the person chose leaves its staged file there; the next
// launch finds it through the record and removes it, and only what the record names.
TEST(LaunchSweepTest, AKilledExportsStagedFileGoesAtTheNextLaunchWhereverItWas) {
  TemporaryFolder folder;
  const fs::path chosen = folder / "Chosen";
  const fs::path library = folder / "Library";
  fs::create_directories(chosen);
  fs::create_directories(library);
  const fs::path record = LaunchSweep::exportRecordIn(folder / "Data");
  const ProductIdentity& identity = ProductIdentity::current();
  const std::vector<std::string> prefixes{identity.hiddenFilePrefix(ProductIdentity::HiddenFileKind::video())};

  const auto firstLaunch = std::chrono::system_clock::now();
  LaunchSweep{{library}, prefixes, record, firstLaunch}.recordExports();
  const ExportFilePlacer placer(identity);
  const ExportStagedFile staged = placer.stage(chosen, "mp4");
  writeFile(staged.url, "half a movie");
  const fs::path unrecorded = placer.hiddenFile(chosen, "mp4");
  writeFile(unrecorded, "someone else's");
  writeFile(chosen / "Clip.mp4", "a movie");
  const fs::path libraryLeftover = library / (prefixes.front() + "0A1B2C3D-4E5F-6789-ABCD-EF0123456789.mov");
  writeFile(libraryLeftover, "half a recording");

  const LaunchSweep next{{library}, prefixes, record, firstLaunch + std::chrono::hours(1)};
  next.recordExports();
  next.sweep();

  EXPECT_FALSE(fs::exists(staged.url));
  EXPECT_FALSE(fs::exists(libraryLeftover));
  EXPECT_TRUE(fs::exists(unrecorded));
  EXPECT_TRUE(fs::exists(chosen / "Clip.mp4"));
  EXPECT_EQ(readFile(record), "[]");
}

}  // namespace
}  // namespace quorvel
