/*
 * Moves real files in a temporary folder to the trash, with file system calls that can be made to
 * fail or to report another device. The fixture covers the home trash: its helper writes a file,
 * trashes it and hands back where it landed, and the tests then compare the files and info
 * folders. The volume tests use an altered device number to steer an item to a trash on its own
 * volume. The location tests pass in path text or set an environment variable.
 */
#include "Library/SystemTrash.h"
#include "Library/TrashLocation.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "QuorvelCore/Doubles/FaultInjectingFileSystemCalls.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TemporaryFolder;
using testing::writeFile;
using Kind = FileSystemCallKind;

// Everything below `top` answers as if it lay on another volume.
class OtherVolume final : public FaultInjectingFileSystemCalls {
 public:
  explicit OtherVolume(fs::path top) : top_(std::move(top)) {}
  Expected<struct stat, int> linkStatus(const fs::path& path) const override {
    auto status = FaultInjectingFileSystemCalls::linkStatus(path);
    // Whole path components are compared, so with a top of /t/volume the path /t/volume/a matches
    // to the end of top, while /t/volume2/a stops at volume2.
    const auto [topEnd, pathEnd] = std::mismatch(top_.begin(), top_.end(), path.begin(), path.end());
    if (status && topEnd == top_.end()) status->st_dev ^= 0x5A5A;
    return status;
  }

 private:
  fs::path top_;
};

// The date is matched by shape alone because it depends on the clock; the header, the order of the
// lines and the final newline must be exact.
std::string infoPattern(const std::string& encodedPath) {
  return "\\[Trash Info\\]\nPath=" + encodedPath + "\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n";
}

class SystemTrashTest : public ::testing::Test {
 protected:
  SystemTrashTest() { fs::create_directories(documents); }

  // Gives an empty path when the move fails or reports no place, so that the caller's comparison
  // fails as a test result instead of dereferencing nothing.
  fs::path trashed(const std::string& name) {
    const fs::path item = documents / name;
    writeFile(item, "content of " + name);
    const auto moved = trash.trash(item);
    EXPECT_TRUE(moved) << moved.error().reason();
    EXPECT_FALSE(fs::exists(item));
    return moved && *moved ? **moved : fs::path();
  }

  // Members are initialised in this order: the paths need folder, and trash needs homeTrash and
  // calls.
  TemporaryFolder folder;
  fs::path documents = folder / "documents";
  fs::path homeTrash = folder / "data" / "Trash";
  FaultInjectingFileSystemCalls calls;
  SystemTrash trash{homeTrash, calls};
};

TEST_F(SystemTrashTest, MovesAnItemIntoTheHomeTrashWithItsInfoFile) {
  const fs::path moved = trashed("a b%.txt");

  EXPECT_EQ(moved, homeTrash / "files" / "a b%.txt");
  EXPECT_EQ(readFile(moved), "content of a b%.txt");
  // Only the path inside the record is percent-encoded, the space as %20 and the percent sign as
  // %25; both file names keep the raw characters.
  const std::string info = readFile(homeTrash / "info" / "a b%.txt.trashinfo");
  EXPECT_TRUE(std::regex_match(info, std::regex(infoPattern(documents.native() + "/a%20b%25.txt")))) << info;
  for (const fs::path& made : {homeTrash, homeTrash / "files", homeTrash / "info"}) {
    EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_all) << made;
  }
}

TEST_F(SystemTrashTest, ATakenNameInEitherFolderGivesTheNextNumberedName) {
  fs::create_directories(homeTrash / "files");
  fs::create_directories(homeTrash / "info");
  writeFile(homeTrash / "files" / "stray.txt", "stray");
  writeFile(homeTrash / "info" / "orphan.txt.trashinfo", "orphan");
  // These 254 bytes fit a file name, but ".trashinfo" adds 10, and 264 is over the usual limit of
  // 255. The expected name is 237 + 4 for " (2)" + 4 for ".txt" = 245, which leaves exactly the 10
  // needed.
  const std::string longName = std::string(250, 'n') + ".txt";

  EXPECT_EQ(trashed("note.txt"), homeTrash / "files" / "note.txt");
  EXPECT_EQ(trashed("note.txt"), homeTrash / "files" / "note (2).txt");
  EXPECT_EQ(trashed("stray.txt"), homeTrash / "files" / "stray (2).txt");
  EXPECT_EQ(trashed("orphan.txt"), homeTrash / "files" / "orphan (2).txt");
  // On Linux a rename with flags gives EINVAL where the file system does not support them, so the
  // move must still succeed without overwriting. The name with (2) went to the earlier call, hence
  // (3).
  calls.failWhen(Kind::renameExclusive, EINVAL);
  EXPECT_EQ(trashed("stray.txt"), homeTrash / "files" / "stray (3).txt");
  // Name and ".trashinfo" must fit one file name.
  EXPECT_EQ(trashed(longName), homeTrash / "files" / (std::string(237, 'n') + " (2).txt"));

  EXPECT_EQ(readFile(homeTrash / "files" / "stray.txt"), "stray");
  EXPECT_EQ(readFile(homeTrash / "info" / "orphan.txt.trashinfo"), "orphan");
  for (const char* name : {"note.txt", "note (2).txt", "stray (2).txt", "stray (3).txt", "orphan (2).txt"}) {
    EXPECT_TRUE(fs::exists(homeTrash / "info" / (std::string(name) + ".trashinfo"))) << name;
  }
  // The stray file had no record before, and passing over its name must not leave one behind.
  EXPECT_FALSE(fs::exists(homeTrash / "info" / "stray.txt.trashinfo"));
}

TEST_F(SystemTrashTest, FailuresTellTheErrnoAndLeaveTheItemAndNoInfoFile) {
  const auto missing = trash.trash(documents / "gone.txt");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), (TrashError{ENOENT, documents / "gone.txt"}));
  EXPECT_EQ(missing.error().reason(),
            "\u201Cgone.txt\u201D could not be moved to the Trash: the file or its folder disappeared.");

  writeFile(documents / "kept.txt", "kept");
  // Unlike EINVAL, EACCES ends the attempt. The info folder must then be empty, as a record would
  // name a file that never arrived.
  calls.failNext(Kind::renameExclusive, EACCES);
  EXPECT_EQ(trash.trash(documents / "kept.txt").error().errorNumber, EACCES);
  calls.failNext(Kind::createExclusive, ENOSPC);
  EXPECT_EQ(trash.trash(documents / "kept.txt").error().errorNumber, ENOSPC);

  EXPECT_EQ(readFile(documents / "kept.txt"), "kept");
  // fs::is_empty throws for a path that does not exist, so these checks also need both folders to
  // have been made.
  EXPECT_TRUE(fs::is_empty(homeTrash / "info"));
  EXPECT_TRUE(fs::is_empty(homeTrash / "files"));
}

TEST(SystemTrashVolumeTest, AnItemOnAnotherVolumeGoesToThatVolumesOwnTrash) {
  TemporaryFolder folder;
  const fs::path volume = folder / "volume";
  fs::create_directories(volume / "sub dir");
  writeFile(volume / "sub dir" / "file.txt", "data");
  OtherVolume calls(volume);
  const fs::path volumeTrash = volume / (".Trash-" + std::to_string(::getuid()));

  const auto moved = SystemTrash(folder / "home" / "Trash", calls).trash(volume / "sub dir" / "file.txt");

  ASSERT_TRUE(moved) << moved.error().reason();
  EXPECT_EQ(*moved, volumeTrash / "files" / "file.txt");
  EXPECT_EQ(readFile(**moved), "data");
  EXPECT_EQ(fs::status(volumeTrash).permissions(), fs::perms::owner_all);
  // Relative to the volume's top, so that the record stays right wherever the volume is mounted.
  const std::string info = readFile(volumeTrash / "info" / "file.txt.trashinfo");
  EXPECT_TRUE(std::regex_match(info, std::regex(infoPattern("sub%20dir/file.txt")))) << info;
  EXPECT_FALSE(fs::exists(folder / "home"));
}

TEST(SystemTrashVolumeTest, AVolumeTrashThatIsALinkIsRefused) {
  TemporaryFolder folder;
  const fs::path volume = folder / "volume";
  fs::create_directories(volume);
  fs::create_directories(folder / "elsewhere");
  writeFile(volume / "file.txt", "data");
  // Following the link would carry the item out of the volume, so the link's target has to stay
  // empty and the item has to stay put.
  fs::create_directory_symlink(folder / "elsewhere", volume / (".Trash-" + std::to_string(::getuid())));
  OtherVolume calls(volume);

  const auto refused = SystemTrash(folder / "home" / "Trash", calls).trash(volume / "file.txt");

  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().errorNumber, ENOTDIR);
  EXPECT_EQ(readFile(volume / "file.txt"), "data");
  EXPECT_TRUE(fs::is_empty(folder / "elsewhere"));
}

TEST(TrashLocationTest, RecognisesPathsInsideTrashFolders) {
  const fs::path home = "/home/u/.local/share/Trash";
  struct Case {
    fs::path path;
    bool inside;
  };
  // Names count as whole components: Trash2 is not Trash, and what follows ".Trash-" must be
  // digits, neither nothing nor 10x. The last path climbs out again and comes down to
  // /media/usb/a.mov.
  const std::vector<Case> cases = {
      {"/home/u/.local/share/Trash/files/a.mov", true},
      {"/home/u/.local/share/Trash", true},
      {"/home/u/.local/share/Trash/", true},
      {"/home/u/.local/share/Trash2/a.mov", false},
      {"/home/u/.local/share/a.mov", false},
      {"/media/usb/.Trash-1000/files/a.mov", true},
      {"/media/usb/.Trash/1000/files/a.mov", true},
      {"/media/usb/.Trash-/a.mov", false},
      {"/media/usb/.Trash-10x/a.mov", false},
      {"/media/usb/Trash/a.mov", false},
      {"/media/usb/.trash/a.mov", false},
      {"/media/usb/.Trash-1000/../a.mov", false},
  };
  for (const auto& testCase : cases) {
    EXPECT_EQ(TrashLocation::contains(testCase.path, home), testCase.inside) << testCase.path;
  }
}

TEST(TrashLocationTest, TheHomeTrashFollowsXdgDataHomeWhenItIsAbsolute) {
  const char* saved = std::getenv("XDG_DATA_HOME");
  // Copied because setenv may change the text that getenv pointed to; nullopt keeps an unset
  // variable apart from an empty one.
  const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;

  ::setenv("XDG_DATA_HOME", "/srv/data", 1);
  EXPECT_EQ(TrashLocation::homeTrash(), fs::path("/srv/data/Trash"));
  ::setenv("XDG_DATA_HOME", "relative/data", 1);
  // A relative value is ignored in favour of the default, of which only the ending is checked
  // because the home folder differs between machines.
  EXPECT_EQ(TrashLocation::homeTrash().filename(), "Trash");
  EXPECT_TRUE(TrashLocation::homeTrash().native().ends_with("/.local/share/Trash"));

  if (previous) {
    ::setenv("XDG_DATA_HOME", previous->c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
}

}  // namespace
}  // namespace quorvel
