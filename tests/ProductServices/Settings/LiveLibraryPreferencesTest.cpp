/*
 * Pins down the JSON settings file behind LiveLibraryPreferences: its format, permissions and
 * location, and what happens to contents it cannot read. Most tests write through one store and
 * then open a second on the same path, so that the values checked come from disk and not from
 * memory. Others prepare a damaged file, a folder in its place or a failing file system call
 * first, and then look at both the store's answers and the names left in the folder.
 */
#include "ProductServices/Settings/LiveLibraryPreferences.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "QuorvelCore/Doubles/FaultInjectingFileSystemCalls.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

using Bytes = std::vector<std::uint8_t>;

class LiveLibraryPreferencesTest : public ::testing::Test {
 protected:
  testing::TemporaryFolder folder;
  // The inner folder does not exist yet, so the store has to create it on its first write. A test
  // that puts something there beforehand must create the folder itself.
  std::filesystem::path file = folder / "quorvel" / "settings.json";
};

TEST_F(LiveLibraryPreferencesTest, EveryKindReadsBackAfterARestartAsTheKindItWasWrittenWith) {
  struct Case {
    const char* key;
    SettingsValue value;
    std::optional<bool> asBool;
    std::optional<std::int64_t> asInteger;
    std::optional<double> asDouble;
  };
  // Kinds stay apart when read: an integer 1 also reads as the double 1.0, but the double 1.0 does
  // not read as an integer, and neither reads as a boolean. Infinity, quotes, a non-ASCII letter
  // and empty data are values that plain JSON numbers or careless escaping would lose.
  const std::vector<Case> cases{
      {"bool", true, true, {}, {}},
      {"integer 1", std::int64_t{1}, {}, 1, 1.0},
      {"double 1.0", 1.0, {}, {}, 1.0},
      {"double 2.5", 2.5, {}, {}, 2.5},
      {"largest integer", std::numeric_limits<std::int64_t>::max(), {}, std::numeric_limits<std::int64_t>::max(), {}},
      {"infinity", -std::numeric_limits<double>::infinity(), {}, {}, -std::numeric_limits<double>::infinity()},
      {"text", std::string("png \"quoted\" ü"), {}, {}, {}},
      {"data", Bytes{0, 1, 0xFF, '\n'}, {}, {}, {}},
      {"empty data", Bytes{}, {}, {}, {}},
  };
  {
    LiveLibraryPreferences store(file);
    for (const Case& c : cases) store.set(c.value, c.key);
    // NaN is unequal to itself, so the comparisons of the table would fail on a correct result; it
    // is checked with isnan instead.
    store.set(std::numeric_limits<double>::quiet_NaN(), "nan");
  }
  const LiveLibraryPreferences reopened(file);
  for (const Case& c : cases) {
    EXPECT_EQ(reopened.value(c.key), c.value) << c.key;
    EXPECT_EQ(reopened.boolValue(c.key), c.asBool) << c.key;
    EXPECT_EQ(reopened.integerValue(c.key), c.asInteger) << c.key;
    // An empty asDouble means that the row makes no claim about reading a double. The largest
    // integer is such a row: 2^63 - 1 has no exact double.
    if (c.asDouble) {
      EXPECT_EQ(reopened.doubleValue(c.key), c.asDouble) << c.key;
    }
  }
  ASSERT_TRUE(reopened.doubleValue("nan").has_value());
  EXPECT_TRUE(std::isnan(*reopened.doubleValue("nan")));
  EXPECT_EQ(reopened.integerValue("nan"), std::nullopt);
}

TEST_F(LiveLibraryPreferencesTest, TheFileIsReadableJsonWithOneKindPerValueAndPrivateToTheUser) {
  LiveLibraryPreferences store(file);
  store.set(std::int64_t{5}, "capture.selfTimerSeconds");
  store.set(Bytes{'h', 'i'}, "blob");
  store.set(std::nullopt, "never.written");
  // The exact text fixes three things: keys are sorted, as blob comes first though it was set
  // second; bytes are base64, with "hi" as aGk=; and setting nullopt on an absent key writes
  // nothing.
  EXPECT_EQ(testing::readFile(file),
            "{\n  \"blob\": {\n    \"data\": \"aGk=\"\n  },\n  \"capture.selfTimerSeconds\": {\n    \"integer\": 5\n  "
            "}\n}\n");
  struct stat status {};
  ASSERT_EQ(stat(file.c_str(), &status), 0);
  // The mask drops the file type bits and leaves the permissions: reading and writing for the
  // owner, nothing for others.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  // A single name also shows that writing left no temporary file behind.
  EXPECT_EQ(testing::namesIn(file.parent_path()), std::vector<std::string>{"settings.json"});
}

TEST_F(LiveLibraryPreferencesTest, RemovingAKeyRewritesTheFileWithoutIt) {
  {
    LiveLibraryPreferences store(file);
    store.set(true, "a");
    store.set(false, "b");
    store.removeValue("a");
    // Removing a key that is not there must leave the others as they are.
    store.removeValue("absent");
  }
  const LiveLibraryPreferences reopened(file);
  EXPECT_EQ(reopened.value("a"), std::nullopt);
  EXPECT_EQ(reopened.boolValue("b"), false);
}

TEST_F(LiveLibraryPreferencesTest, MembersOfUnknownShapeReadAsNothingAndStayInTheFile) {
  std::filesystem::create_directories(file.parent_path());
  // Each member breaks the format in its own way: an unknown kind, two kinds at once, a fraction
  // called an integer, a character outside the base64 alphabet, and a bare number without a kind.
  testing::writeFile(file, R"({"future": {"colour": [1, 2]}, "twoKinds": {"bool": true, "integer": 1},)"
                           R"( "fraction": {"integer": 1.5}, "badData": {"data": "a*b="}, "plain": 3})");
  LiveLibraryPreferences store(file);
  for (const char* key : {"future", "twoKinds", "fraction", "badData", "plain"}) {
    EXPECT_EQ(store.value(key), std::nullopt) << key;
  }
  // A change rewrites the file, and that is the moment when members the store does not understand
  // could be dropped.
  store.set(true, "new");
  const std::string written = testing::readFile(file);
  EXPECT_NE(written.find("\"colour\""), std::string::npos);
  EXPECT_NE(written.find("\"a*b=\""), std::string::npos);
  EXPECT_NE(written.find("\"new\""), std::string::npos);
}

TEST_F(LiveLibraryPreferencesTest, AnUnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
  const std::vector<std::pair<const char*, std::string>> cases{
      {"cut", R"({"a": {"bool": tr)"},
      {"not JSON", "\x01\x02garbage"},
      {"not an object", R"([{"bool": true}])"},
  };
  for (const auto& [what, contents] : cases) {
    testing::TemporaryFolder each;
    const std::filesystem::path path = each / "settings.json";
    testing::writeFile(path, contents);
    LiveLibraryPreferences store(path);
    EXPECT_EQ(store.value("a"), std::nullopt) << what;
    const auto names = testing::namesIn(each.path());
    // One name means that opening moved the file and did not copy it; settings.json itself is
    // missing until the set below writes it, which makes two.
    ASSERT_EQ(names.size(), 1u) << what;
    EXPECT_TRUE(names[0].starts_with("settings.json.unreadable-")) << what;
    EXPECT_EQ(testing::readFile(each / names[0]), contents) << what;
    store.set(true, "a");
    EXPECT_EQ(testing::namesIn(each.path()).size(), 2u) << what;
  }
}

TEST_F(LiveLibraryPreferencesTest, AFolderInThePlaceOfTheFileIsMovedAsideToo) {
  // This creates a directory called settings.json, so the store must be able to move more than
  // regular files.
  std::filesystem::create_directories(file);
  LiveLibraryPreferences store(file);
  store.set(true, "a");
  EXPECT_EQ(LiveLibraryPreferences(file).boolValue("a"), true);
  EXPECT_EQ(testing::namesIn(file.parent_path()).size(), 2u);
}

TEST_F(LiveLibraryPreferencesTest, AFailedWriteLeavesTheOldFileAndKeepsTheValueForThisRun) {
  {
    LiveLibraryPreferences store(file);
    store.set(std::int64_t{1}, "n");
  }
  FaultInjectingFileSystemCalls calls;
  // The failure comes when the new contents are synced to disk. They must not have taken the place
  // of the old file by then.
  calls.failWhen(FileSystemCallKind::syncFile, ENOSPC);
  LiveLibraryPreferences store(file, calls);
  store.set(std::int64_t{2}, "n");
  EXPECT_EQ(store.integerValue("n"), 2);
  // A second store reads what is on disk, 1, while the first still answers 2 from memory.
  EXPECT_EQ(LiveLibraryPreferences(file).integerValue("n"), 1);
  EXPECT_EQ(testing::namesIn(file.parent_path()), std::vector<std::string>{"settings.json"});
}

TEST_F(LiveLibraryPreferencesTest, ChangesFromManyThreadsAllReachTheFile) {
  {
    LiveLibraryPreferences store(file);
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 8; ++thread) {
      // Eight threads write ten keys each, 80 in all, and no key is shared. A thread can therefore
      // expect its own value back at once, and a missing key after reopening means that one
      // thread's write undid another's.
      threads.emplace_back([&store, thread] {
        for (int index = 0; index < 10; ++index) {
          const std::string key = "k" + std::to_string(thread) + "." + std::to_string(index);
          store.set(std::int64_t{index}, key);
          EXPECT_EQ(store.integerValue(key), index);
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
  }
  const LiveLibraryPreferences reopened(file);
  for (int thread = 0; thread < 8; ++thread) {
    for (int index = 0; index < 10; ++index) {
      EXPECT_EQ(reopened.integerValue("k" + std::to_string(thread) + "." + std::to_string(index)), index);
    }
  }
}

TEST(LiveLibraryPreferencesFile, LivesInTheConfigFolderNamedByXdgOrInDotConfig) {
  const ProductIdentity identity{"Quorvel", "org.quorvel.Quorvel"};
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  // A later setenv may invalidate the pointer from getenv, so the text is copied first. Afterwards
  // the pointer is only compared with null, which tells an unset variable from an empty one.
  const std::string savedText = saved != nullptr ? saved : "";
  setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
  EXPECT_EQ(LiveLibraryPreferences::standardFile(identity),
            std::filesystem::path("/somewhere/config") / identity.slug() / "settings.json");
  // An empty or relative value counts as unset, and the folder falls back to .config in the home
  // folder.
  for (const char* unusable : {"", "relative/config"}) {
    setenv("XDG_CONFIG_HOME", unusable, 1);
    EXPECT_EQ(LiveLibraryPreferences::standardFile(identity),
              std::filesystem::path(std::getenv("HOME")) / ".config" / identity.slug() / "settings.json")
        << unusable;
  }
  if (saved != nullptr) {
    setenv("XDG_CONFIG_HOME", savedText.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

}  // namespace
}  // namespace quorvel
