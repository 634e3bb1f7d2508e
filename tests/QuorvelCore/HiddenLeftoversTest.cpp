/*
 * Checks which files a sweep of one folder removes: plain files whose name is a given prefix and a
 * full identifier, last changed before a given time. Folders, links, other names and whatever lies
 * in subfolders must stay, even where the name fits. The return value counts the files removed.
 */
#include "QuorvelCore/Files/HiddenLeftovers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using std::chrono::hours;
using std::chrono::system_clock;
using testing::namesIn;
using testing::writeFile;

constexpr const char* id = "0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3";

TEST(HiddenLeftovers, TellsALeftoverNameByItsPrefixAndIdentifier) {
  const std::string prefix = ".app-shot-";
  EXPECT_TRUE(HiddenLeftovers::isLeftoverName(prefix + id, prefix));
  EXPECT_TRUE(HiddenLeftovers::isLeftoverName(prefix + id + ".png", prefix));
  // These miss in turn by a tail without a dot, a shortened identifier, another prefix, no
  // identifier at all, and neither part.
  for (const std::string& name : {prefix + id + "x", prefix + "0A1B2C3D.png", std::string(".app-move-") + id, prefix,
                                  std::string("Screenshot.png")}) {
    EXPECT_FALSE(HiddenLeftovers::isLeftoverName(name, prefix)) << name;
  }
  // With an empty prefix any file named by a bare identifier would count as a leftover, so it
  // matches nothing.
  EXPECT_FALSE(HiddenLeftovers::isLeftoverName(id, ""));
}

TEST(HiddenLeftovers, RemovesOnlyOldPlainLeftoversOfTheFolderItself) {
  testing::TemporaryFolder folder;
  const std::string shot = std::string(".app-shot-") + id + ".png";
  const std::string saving = std::string("jobs.json.saving-") + id;
  writeFile(folder / shot, "cut");
  writeFile(folder / saving, "");
  writeFile(folder / "Screenshot.png", "kept");
  writeFile(folder / (std::string(".other-") + id), "not ours");
  // Both the prefix and the identifier fit here, so only being a folder keeps this one.
  fs::create_directory(folder / (std::string(".app-shot-") + "1A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3"));
  fs::create_directory(folder / "inside");
  writeFile(folder / "inside" / shot, "not swept: the sweep stays in its folder");
  writeFile(folder / "target", "linked");
  // The name fits as well, so the link's own type must save it. Its target is checked at the end,
  // in case the sweep followed the link.
  fs::create_symlink(folder / "target", folder / (std::string(".app-shot-") + "2A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3"));
  const std::vector<std::string> prefixes{".app-shot-", "jobs.json.saving-"};
  const std::vector<std::string> before = namesIn(folder.path());

  // Files changed since the launch may belong to a writer of this run.
  EXPECT_EQ(HiddenLeftovers::sweep(folder.path(), prefixes, system_clock::now() - hours(1)), 0);
  EXPECT_EQ(namesIn(folder.path()), before);

  // An hour ahead makes every file old enough, so age no longer protects anything. Only shot and
  // saving pass the other conditions, hence 2.
  EXPECT_EQ(HiddenLeftovers::sweep(folder.path(), prefixes, system_clock::now() + hours(1)), 2);
  std::vector<std::string> expected = before;
  std::erase(expected, shot);
  std::erase(expected, saving);
  EXPECT_EQ(namesIn(folder.path()), expected);
  EXPECT_TRUE(fs::exists(folder / "inside" / shot));
  EXPECT_TRUE(fs::exists(folder / "target"));
}

}  // namespace
}  // namespace quorvel
