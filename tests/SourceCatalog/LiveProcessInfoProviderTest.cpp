// Process facts of this test's own process and of ended ones, applications from window owners, and
// desktop entries read as data.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "QuorvelCore/TemporaryFolder.h"
#include "SourceCatalog/Live/DesktopEntry.h"
#include "SourceCatalog/Live/LiveProcessInfoProvider.h"

namespace quorvel {
namespace {

// These tests check process facts against the real system and desktop entries against files and
// text made on the spot. The test process itself serves as the known live process, and a child
// that has already been reaped as the known dead one. Window owners come in through a function
// given to the provider, so no desktop session is needed. The lookup of entries is steered through
// the XDG variables, which must be set before the first search.
TEST(LiveProcessInfoProviderTest, ThisProcessHasItsFactsAndAnEndedOneHasNone) {
  const LiveProcessInfoProvider provider;
  EXPECT_EQ(provider.parentPID(getpid()), getppid());
  EXPECT_EQ(provider.executablePath(getpid()), std::filesystem::read_symlink("/proc/self/exe").string());
  const auto command = provider.commandName(getpid());
  ASSERT_TRUE(command);
  EXPECT_FALSE(command->empty());
  EXPECT_EQ(command->find('\n'), std::string::npos);
  // Linux keeps at most 15 bytes of a command name, besides the terminating null.
  EXPECT_LE(command->size(), 15U);

  const pid_t ended = fork();
  // The child leaves through _exit so that it neither runs the test program's exit handlers nor
  // flushes its copied output buffers a second time.
  if (ended == 0) _exit(0);
  ASSERT_GT(ended, 0);
  ::waitpid(ended, nullptr, 0);
  // The child has been waited for by now; as a zombie it would still have an entry under /proc.
  for (const std::int32_t pid : {0, -1, static_cast<std::int32_t>(ended)}) {
    EXPECT_EQ(provider.parentPID(pid), std::nullopt) << pid;
    EXPECT_EQ(provider.executablePath(pid), std::nullopt) << pid;
    EXPECT_EQ(provider.commandName(pid), std::nullopt) << pid;
    EXPECT_EQ(provider.runningApplication(pid), std::nullopt) << pid;
  }
}

TEST(LiveProcessInfoProviderTest, WindowOwnersAreTheRegularApplicationsInTheirOwnFolders) {
  const LiveProcessInfoProvider provider([] {
    // Of the three owners one is left: process 0 is dropped, and the second row for this process
    // does not replace the name from the first.
    return std::vector<DesktopWindowOwner>{
        {getpid(), std::nullopt, "QuorvelTests"}, {0, std::nullopt, "Nobody"}, {getpid(), std::nullopt, "Again"}};
  });
  const auto apps = provider.regularApplications();
  ASSERT_EQ(apps.size(), 1U);
  EXPECT_TRUE(apps[0].isRegular);
  EXPECT_EQ(apps[0].localizedName, "QuorvelTests");
  EXPECT_EQ(apps[0].bundleURL, std::filesystem::read_symlink("/proc/self/exe").parent_path());
  EXPECT_EQ(provider.runningApplication(getpid()), apps[0]);
  EXPECT_TRUE(LiveProcessInfoProvider::isSharedProgramFolder("/usr/bin"));
  EXPECT_TRUE(LiveProcessInfoProvider::isSharedProgramFolder("/usr/local/bin/"));
  EXPECT_FALSE(LiveProcessInfoProvider::isSharedProgramFolder("/opt/player"));
}

TEST(DesktopEntryTest, OnlyTheDesktopEntryGroupCountsAndNothingMalformedBreaksTheRead) {
  // The header counts despite its carriage return, and blanks around the equals sign are trimmed.
  // Name[de] is a key of its own, and the first plain Name wins, so neither "Spieler" nor "Second"
  // shows up.
  const auto entry = DesktopEntry::parse(
      "# comment\n[Desktop Action New]\nName=Wrong\n[Desktop Entry]\r\nName = Player \nName[de]=Spieler\n"
      "StartupWMClass=player-main\nExec=rm -rf /\nbroken line\n=\nName=Second\n",
      "org.example.Player", "/x/org.example.Player.desktop");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->name, "Player");
  EXPECT_EQ(entry->startupWindowClass, "player-main");
  EXPECT_EQ(DesktopEntry::parse("Name=Orphan\n[Other]\n", "x", "/x"), std::nullopt);
  // Each of the two invalid bytes becomes one U+FFFD, which is EF BF BD in UTF-8.
  EXPECT_EQ(DesktopEntry::parse("[Desktop Entry]\nName=\xff\xfe\n", "x", "/x")->name, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(DesktopEntryTest, EntriesAreFoundByIdOrWindowClassAndOversizedOnesAreNotRead) {
  const testing::TemporaryFolder data;
  std::filesystem::create_directories(data / "applications/org");
  const auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(data / "applications" / name) << text;
  };
  write("org/example.Player.desktop", "[Desktop Entry]\nName=Player\nStartupWMClass=PlayerWindow\n");
  // The padding alone fills the limit, so the 26 bytes of header and name before it push the file
  // over.
  write("huge.desktop", "[Desktop Entry]\nName=Huge\n" + std::string(DesktopEntry::maximumBytes, '#'));
  std::filesystem::create_symlink(data / "applications/org/example.Player.desktop", data / "applications/link.desktop");
  ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
  ::setenv("XDG_DATA_DIRS", "/nonexistent", 1);
  // A subfolder becomes part of the id with a dash for the slash: org/example.Player.desktop is
  // found as org-example.Player.
  const auto byID = DesktopEntry::find("org-example.Player");
  ASSERT_TRUE(byID);
  EXPECT_EQ(byID->name, "Player");
  EXPECT_EQ(DesktopEntry::forWindowClass("playerwindow")->id, "org-example.Player");
  EXPECT_EQ(DesktopEntry::find("huge"), std::nullopt);
  // The link's target is a valid entry that was just found by its own id, so the refusal is about
  // the link.
  EXPECT_EQ(DesktopEntry::find("link"), std::nullopt);
  const auto bundle = LiveProcessInfoProvider().bundleInfo(data / "applications/org/example.Player.desktop");
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->displayName, "Player");
  EXPECT_EQ(LiveProcessInfoProvider().bundleInfo(data / "applications/missing.desktop"), std::nullopt);
  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("XDG_DATA_DIRS");
}

}  // namespace
}  // namespace quorvel
