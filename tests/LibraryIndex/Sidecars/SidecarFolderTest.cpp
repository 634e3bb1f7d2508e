/*
 * Exercises SidecarFolder, which keeps JSON sidecars of library items in a folder, against real
 * files in a temporary folder. The fixture binds a SidecarFolder to a path that does not exist
 * yet; tests either let write create it or plant files there themselves, then compare what stamps,
 * readAll and the directory listing report. stamps goes by file names while readAll also judges
 * contents, so the two can disagree about the same folder. The last test works on that folder
 * through fault-injecting system calls to look at failed writes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "LibraryIndex/Sidecars/SidecarFolder.h"
#include "LibraryIndexPrinting.h"
#include "QuorvelCore/Doubles/FaultInjectingFileSystemCalls.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "SampleItems.h"

namespace quorvel {

namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TemporaryFolder;
using testing::writeFile;

// The text must be a valid identifier, because the parse result is dereferenced without a check.
Uuid idOf(const char* text) { return *Uuid::parse(text); }

// Only the identifier and the file name vary, so a differing file name is enough to tell an old
// write from a new one. The size of 10 is also part of the text that the number test searches for.
LibrarySidecar sidecarOf(const Uuid& id, const std::string& file = "shot.png") {
  return LibrarySidecar(id, LibraryItemKind::screenshot, LibrarySidecar::FileState::saved, file, {}, {}, 10);
}

// Dereferences the result unchecked, so pass only sidecars that can be encoded.
std::string encoded(const LibrarySidecar& sidecar) { return *sidecar.encoded(); }

// Hidden files are listed too, so a leftover temporary makes an exact comparison fail. The folder
// must exist, since directory_iterator throws otherwise.
std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

class SidecarFolderTest : public ::testing::Test {
 protected:
  TemporaryFolder folder;
  // Neither Pictures nor the folder below it is created here. The declaration order matters: url
  // is built from folder, and sidecars from url.
  fs::path url = folder / "Pictures" / ".quorvel-index";
  SidecarFolder sidecars{url};

  fs::path fileOf(const Uuid& id) const { return url / SidecarFolder::fileName(id); }
};

TEST_F(SidecarFolderTest, AMissingFolderIsEmptyUntilTheFirstWriteCreatesIt) {
  EXPECT_TRUE(sidecars.stamps().empty());
  EXPECT_TRUE(sidecars.readAll().sidecars.empty());
  EXPECT_EQ(sidecars.readAll().notRead, 0U);
  sidecars.remove(idA);

  const auto stamp = sidecars.write(sidecarOf(idA));
  // The result has two layers: the outer one tells whether the write succeeded, the inner one
  // whether there is a stamp. Both are checked before the double is read below.
  ASSERT_TRUE(stamp);
  ASSERT_TRUE(*stamp);
  EXPECT_EQ(namesIn(url), std::set<std::string>{"A0000000-0000-4000-8000-000000000001.json"});
  EXPECT_EQ(sidecars.stamps(), (std::map<Uuid, double>{{idA, **stamp}}));
  EXPECT_EQ(sidecars.readAll().sidecars, std::vector{sidecarOf(idA)});
  // The mask keeps the nine read, write and execute bits, so this demands exactly 0600, with no
  // access for group or others.
  EXPECT_EQ(fs::status(fileOf(idA)).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(SidecarFolder::folderName(".quorvel-"), ".quorvel-index");
}

TEST_F(SidecarFolderTest, ReplacesASidecarOfTheSameItemWithoutSettingItAside) {
  ASSERT_TRUE(sidecars.write(sidecarOf(idA, "old.png")));
  ASSERT_TRUE(sidecars.write(sidecarOf(idA, "new.png")));
  EXPECT_EQ(namesIn(url), std::set<std::string>{SidecarFolder::fileName(idA)});
  EXPECT_EQ(LibrarySidecar::decoded(readFile(fileOf(idA)))->file, "new.png");
}

TEST_F(SidecarFolderTest, SetsAsideWhatIsNotASidecarOfTheItemBeforeWriting) {
  nlohmann::json versionTwo = nlohmann::json::parse(encoded(sidecarOf(idA)));
  versionTwo["version"] = 2;
  // Three kinds of foreign content: text that does not parse, a valid sidecar of another item, and
  // this item's sidecar with version 2. Each round expects a single .unreadable file with the
  // newest content, so setting aside must replace the one from the round before.
  for (const std::string& foreign : {std::string("not json"), encoded(sidecarOf(idB)), versionTwo.dump()}) {
    fs::create_directories(url);
    writeFile(fileOf(idA), foreign);
    ASSERT_TRUE(sidecars.write(sidecarOf(idA)));
    EXPECT_EQ(readFile(url / (SidecarFolder::fileName(idA) + ".unreadable")), foreign);
    EXPECT_EQ(LibrarySidecar::decoded(readFile(fileOf(idA))), sidecarOf(idA));
    EXPECT_EQ(namesIn(url).size(), 2U);
  }
}

TEST_F(SidecarFolderTest, ListsAndReadsOnlySidecarsOfTheirOwnName) {
  const Uuid idZero = idOf("00000000-0000-4000-8000-000000000000");
  const Uuid idNine = idOf("90000000-0000-4000-8000-000000000009");
  fs::create_directories(url);
  writeFile(fileOf(idA), encoded(sidecarOf(idA)));
  writeFile(url / "notes.txt", "x");
  writeFile(url / "90000000-0000-4000-8000-000000000009.JSON", encoded(sidecarOf(idNine)));
  writeFile(url / "not-an-id.json", encoded(sidecarOf(idC)));
  writeFile(fileOf(idB), encoded(sidecarOf(idC)));
  writeFile(url / (SidecarFolder::fileName(idC) + ".unreadable"), encoded(sidecarOf(idC)));
  writeFile(url / ".00000000-0000-4000-8000-000000000000.json.writing", encoded(sidecarOf(idZero)));

  const SidecarFolder::Contents contents = sidecars.readAll();
  EXPECT_EQ(contents.sidecars, std::vector{sidecarOf(idA)});
  // One of the two is the file named for idB, whose content belongs to idC. stamps lists just idA
  // and idB, so the other one counted has a name that stamps leaves out.
  EXPECT_EQ(contents.notRead, 2U);
  const auto stamps = sidecars.stamps();
  EXPECT_EQ(stamps.size(), 2U);
  EXPECT_TRUE(stamps.contains(idA));
  EXPECT_TRUE(stamps.contains(idB));
}

TEST_F(SidecarFolderTest, ANumberBeyondADoubleMakesOnlyItsSidecarUnread) {
  fs::create_directories(url);
  writeFile(fileOf(idA), encoded(sidecarOf(idA)));
  // These exponents lie far beyond a double's largest value, about 1.8e308. The sidecar of idA
  // must still come back, so an overflow may not end the whole read.
  for (const std::string number : {"1e999", "-1e999", "10E400", "1.0e+99999"}) {
    std::string damaged = encoded(sidecarOf(idB));
    // The searched text is 15 characters long: 13 for the quoted key, colon and space, and 2 for
    // the digits. It relies on the encoder's space after the colon; if it were not found, replace
    // would throw.
    damaged.replace(damaged.find("\"sizeBytes\": 10"), 15, "\"sizeBytes\": " + number);
    writeFile(fileOf(idB), damaged);
    const SidecarFolder::Contents contents = sidecars.readAll();
    EXPECT_EQ(contents.sidecars, std::vector{sidecarOf(idA)}) << number;
    EXPECT_EQ(contents.notRead, 1U) << number;
  }
}

TEST_F(SidecarFolderTest, ReadsSidecarsInTheOrderOfTheirIdentifierText) {
  // Written in the order A, 0, 9 and expected back as 0, 9, A. The leading bytes 0xA0 and 0x90
  // have their top bit set, so comparing signed bytes would give 9, A, 0 instead.
  const Uuid ids[] = {idOf("A0000000-0000-4000-8000-000000000000"), idOf("00000000-0000-4000-8000-000000000000"),
                      idOf("90000000-0000-4000-8000-000000000000")};
  for (const Uuid& id : ids) ASSERT_TRUE(sidecars.write(sidecarOf(id)));
  std::vector<std::string> order;
  for (const LibrarySidecar& sidecar : sidecars.readAll().sidecars) order.push_back(sidecar.id.text().substr(0, 1));
  EXPECT_EQ(order, (std::vector<std::string>{"0", "9", "A"}));
}

// File names are case-sensitive here: a lower-case name is listed, but the sidecar is read under its
// upper-case name only, which this file does not have.
TEST_F(SidecarFolderTest, ALowerCaseNameIsListedButReadOnlyUnderTheUpperCaseName) {
  fs::create_directories(url);
  writeFile(url / "a0000000-0000-4000-8000-000000000001.json", encoded(sidecarOf(idA)));
  EXPECT_TRUE(sidecars.stamps().contains(idA));
  EXPECT_TRUE(sidecars.readAll().sidecars.empty());
  EXPECT_EQ(sidecars.readAll().notRead, 1U);
}

TEST_F(SidecarFolderTest, FollowsNoLinks) {
  fs::create_directories(url);
  writeFile(folder / "elsewhere.json", encoded(sidecarOf(idA)));
  fs::create_symlink(folder / "elsewhere.json", fileOf(idA));
  EXPECT_TRUE(sidecars.stamps().empty());
  // The link has a proper sidecar name and leads to a valid sidecar of idA, so being a link is the
  // only reason not to read it.
  EXPECT_EQ(sidecars.readAll().notRead, 1U);
  // Writing sets the link aside instead of writing through it.
  ASSERT_TRUE(sidecars.write(sidecarOf(idA, "mine.png")));
  EXPECT_TRUE(fs::is_symlink(url / (SidecarFolder::fileName(idA) + ".unreadable")));
  EXPECT_EQ(readFile(folder / "elsewhere.json"), encoded(sidecarOf(idA)));

  const fs::path linkedFolder = folder / "Linked";
  fs::create_directory_symlink(url, linkedFolder);
  const SidecarFolder throughLink(linkedFolder);
  EXPECT_TRUE(throughLink.stamps().empty());
  // The folder behind the link exists and takes writes by its real path, yet a write through the
  // link must fail. The next check uses the real path to see that nothing arrived there.
  EXPECT_EQ(throughLink.write(sidecarOf(idB)), unexpected(LibraryIndexError::sidecarNotWritten()));
  EXPECT_FALSE(fs::exists(fileOf(idB)));
}

TEST_F(SidecarFolderTest, RemovesOnlyTheItemsSidecar) {
  ASSERT_TRUE(sidecars.write(sidecarOf(idA)));
  ASSERT_TRUE(sidecars.write(sidecarOf(idB)));
  sidecars.remove(idA);
  // idC was never written: removing an absent sidecar must leave the others alone.
  sidecars.remove(idC);
  EXPECT_EQ(namesIn(url), std::set<std::string>{SidecarFolder::fileName(idB)});
}

TEST_F(SidecarFolderTest, FailuresLeaveTheFormerFileAndNoLeftovers) {
  ASSERT_TRUE(sidecars.write(sidecarOf(idA, "kept.png")));
  const std::string kept = readFile(fileOf(idA));

  LibrarySidecar notFinite = sidecarOf(idA);
  // JSON has no notation for infinity, so this write fails without an injected fault.
  notFinite.durationSeconds = std::numeric_limits<double>::infinity();
  EXPECT_EQ(sidecars.write(notFinite), unexpected(LibraryIndexError::sidecarNotWritten()));

  FaultInjectingFileSystemCalls calls;
  const SidecarFolder faulty(url, calls);
  // The present file is a valid sidecar of idA and needs no setting aside, so the rename that
  // fails is the one putting the new file in place.
  calls.failNext(FileSystemCallKind::rename, EIO);
  EXPECT_EQ(faulty.write(sidecarOf(idA, "new.png")), unexpected(LibraryIndexError::sidecarNotWritten()));
  calls.failNext(FileSystemCallKind::syncFile, EIO);
  EXPECT_EQ(faulty.write(sidecarOf(idA, "new.png")), unexpected(LibraryIndexError::sidecarNotWritten()));
  EXPECT_EQ(readFile(fileOf(idA)), kept);
  EXPECT_EQ(namesIn(url), std::set<std::string>{SidecarFolder::fileName(idA)});

  // A foreign file that cannot be moved aside is not written over.
  writeFile(fileOf(idA), "broken");
  calls.failNext(FileSystemCallKind::rename, EACCES);
  EXPECT_EQ(faulty.write(sidecarOf(idA)), unexpected(LibraryIndexError::sidecarNotWritten()));
  EXPECT_EQ(readFile(fileOf(idA)), "broken");
}

}  // namespace
}  // namespace quorvel
