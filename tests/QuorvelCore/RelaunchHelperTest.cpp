/*
 * Runs the relaunch helper's script in a real shell and checks its exit status and what it opened,
 * then checks when a bundle counts as in place. The script gets its parameters as arguments, needs
 * a go line on standard input and the end of the old process, and only then calls an opener. Fake
 * openers log to a file in the test's own folder, so a test can count the calls and see the path
 * each was given.
 */
#include "QuorvelCore/Desktop/RelaunchHelper.h"

#include "QuorvelCore/Product/ProductIdentity.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace quorvel {
namespace {

using testing::readFile;
using testing::TemporaryFolder;
using testing::writeFile;

// Runs `/bin/sh` with the given arguments, hands it `input` on its standard input and closes that,
// and returns its exit status.
int runShell(const std::vector<std::string>& arguments, std::string_view input) {
  int pipeEnds[2];
  // Close-on-exec keeps the shell from inheriting the write end; holding that itself, it would
  // never see its input end.
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe2 failed";
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy made as descriptor 0 does not carry the close-on-exec flag, so this one end reaches
  // the shell.
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
  std::vector<char*> argv{const_cast<char*>("sh")};
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[0]);
  if (spawned == 0 && !input.empty()) {
    EXPECT_EQ(::write(pipeEnds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  }
  ::close(pipeEnds[1]);
  // Looked at only after both pipe ends are closed, so a failed spawn leaks no descriptor.
  if (spawned != 0) {
    ADD_FAILURE() << "posix_spawn failed";
    return -1;
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A shell killed by a signal gives -1, which differs from both statuses the tests expect, 0 and
  // 1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The id of a process that has ended and been reaped.
std::int32_t endedProcess() {
  // Reaping matters: an unreaped child stays a zombie whose id still exists. The child leaves
  // through _exit so that it does not run exit handlers or flush buffers copied from the test
  // process.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

void writeExecutable(const std::filesystem::path& path, const std::string& contents) {
  writeFile(path, contents);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// GoogleTest builds a new fixture for each test, so the log starts out absent and calls from
// different tests never mix.
class RelaunchScript : public ::testing::Test {
 protected:
  // An opener that notes each bundle path it is given and ends with `status`.
  std::string opener(int status) {
    const auto path = folder / "opener";
    // Appends one line per call, so repeated attempts stay countable.
    writeExecutable(path,
                    "#!/bin/sh\necho \"$1\" >> '" + openedLog().string() + "'\nexit " + std::to_string(status) + "\n");
    return path.string();
  }
  std::filesystem::path openedLog() const { return folder / "opened"; }
  // A missing log means that the opener never ran, and reads as empty text.
  std::string opened() const { return std::filesystem::exists(openedLog()) ? readFile(openedLog()) : ""; }

  TemporaryFolder folder;
};

TEST(RelaunchHelper, ArgumentsCarryTheParametersInOrder) {
  const auto arguments = RelaunchHelper::arguments(4242, "/opt/app/quorvel", "/usr/bin/env", 17);
  // With `sh -c`, the word after the script becomes $0, so the process id is $1, the bundle path
  // $2, the opener $3 and the budget $4.
  const std::vector<std::string> expected{
      "-c",   RelaunchHelper::script(), ProductIdentity::current().slug() + "-restart",
      "4242", "/opt/app/quorvel",       "/usr/bin/env",
      "17"};
  EXPECT_EQ(arguments, expected);
  // Without a fourth argument the budget is 300.
  EXPECT_EQ(RelaunchHelper::arguments(1, "/a", "/b").back(), "300");
}

TEST_F(RelaunchScript, OpensOnceTheOldProcessHasEndedWhenToldGo) {
  const auto arguments = RelaunchHelper::arguments(endedProcess(), "/opt/app/quorvel", opener(0));
  EXPECT_EQ(runShell(arguments, "go\n"), 0);
  EXPECT_EQ(opened(), "/opt/app/quorvel\n");
}

TEST_F(RelaunchScript, EndsQuietlyWithoutACompleteGoLine) {
  const auto arguments = RelaunchHelper::arguments(endedProcess(), "/opt/app/quorvel", opener(0));
  // No input, a missing newline, another word, extra words and another case all count as no go.
  // The status is still 0: not being told to go is no failure.
  for (const std::string_view input : {"", "go", "stop\n", "go now\n", "GO\n"}) {
    EXPECT_EQ(runShell(arguments, input), 0) << "'" << input << "'";
  }
  EXPECT_EQ(opened(), "");
}

TEST_F(RelaunchScript, GivesUpWhenTheOldProcessOutlivesTheBudget) {
  // The test's own process outlives the shell, so the budget of 3 must run out. Status 1 sets this
  // apart from the quiet end with 0.
  const auto arguments = RelaunchHelper::arguments(::getpid(), "/opt/app/quorvel", opener(0), 3);
  EXPECT_EQ(runShell(arguments, "go\n"), 1);
  EXPECT_EQ(opened(), "");
}

TEST_F(RelaunchScript, TriesAFailingOpenerFiveTimes) {
  const auto arguments = RelaunchHelper::arguments(endedProcess(), "/opt/app/quorvel", opener(1));
  EXPECT_EQ(runShell(arguments, "go\n"), 1);
  std::string expected;
  // Each failed attempt leaves one line with the same path, so the log shows both the number of
  // tries and that the argument never changes.
  for (int i = 0; i < RelaunchHelper::openAttempts; ++i) expected += "/opt/app/quorvel\n";
  EXPECT_EQ(opened(), expected);
}

TEST_F(RelaunchScript, ExecutableOpenerStartsTheExecutable) {
  const auto executable = folder / "quorvel";
  const auto marker = folder / "started";
  // Writes the number of its arguments, so the "0" read back shows that the executable was started
  // with none.
  writeExecutable(executable, "#!/bin/sh\necho \"$#\" > '" + marker.string() + "'\n");
  const auto arguments =
      RelaunchHelper::arguments(endedProcess(), executable.string(), std::string(RelaunchHelper::executableOpener));
  EXPECT_EQ(runShell(arguments, "go\n"), 0);
  EXPECT_EQ(readFile(marker), "0\n");
}

TEST(RelaunchHelper, BundleIsInPlaceOnlyForOurExecutableAndIdentifier) {
  TemporaryFolder folder;
  const auto executable = folder / "quorvel";
  writeExecutable(executable, "#!/bin/sh\n");
  const auto info = folder / "Info.json";
  const std::string identifier = "org.example.Quorvel";
  // Keeps the executable fixed, so each check below varies only the expected identifier or the
  // files on disk.
  const auto inPlace = [&](const std::optional<std::string>& expected) {
    return RelaunchHelper::bundleIsInPlace(executable, expected);
  };

  EXPECT_FALSE(inPlace(identifier)) << "no Info.json";
  writeFile(info, R"({"ProductIdentityName": "Quorvel", "BundleIdentifier": "org.example.Quorvel"})");
  EXPECT_TRUE(inPlace(identifier));
  // With no expected identifier nothing matches, even beside a good Info.json. The next two checks
  // show that case and a trailing space count.
  EXPECT_FALSE(inPlace(std::nullopt));
  EXPECT_FALSE(inPlace("org.example.quorvel"));
  EXPECT_FALSE(inPlace("org.example.Quorvel "));

  // A wrong outer type, a wrong value type, a missing key, cut-off JSON, an empty file and a bare
  // string. Each must give false; an exception leaving the call would fail the test.
  const std::vector<std::string> unusable{R"(["org.example.Quorvel"])",
                                          R"({"BundleIdentifier": 7})",
                                          R"({"Other": "org.example.Quorvel"})",
                                          R"({"BundleIdentifier": "org.example.Quorvel")",
                                          "",
                                          "\"org.example.Quorvel\""};
  for (const auto& contents : unusable) {
    writeFile(info, contents);
    EXPECT_FALSE(inPlace(identifier)) << contents;
  }

  std::filesystem::remove(info);
  std::filesystem::create_directory(info);
  EXPECT_FALSE(inPlace(identifier)) << "Info.json is a folder";
  std::filesystem::remove(info);
  // Opening a pipe for reading normally blocks until a writer comes, so a plain open would hang
  // here. The assertion stops the test if there is no pipe, since the check would then pass merely
  // because the file is missing.
  ASSERT_EQ(::mkfifo(info.c_str(), 0600), 0);
  EXPECT_FALSE(inPlace(identifier)) << "Info.json is a pipe";
  std::filesystem::remove(info);

  // A good Info.json is put back first, so that the missing execute permission is the only reason
  // left to refuse.
  writeFile(info, R"({"BundleIdentifier": "org.example.Quorvel"})");
  std::filesystem::permissions(executable, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_FALSE(inPlace(identifier)) << "not executable";
  std::filesystem::permissions(executable, std::filesystem::perms::owner_all);
  EXPECT_FALSE(RelaunchHelper::bundleIsInPlace(executable.filename(), identifier)) << "relative path";
  EXPECT_FALSE(RelaunchHelper::bundleIsInPlace(folder.path(), identifier)) << "a folder, not an executable";
  // Succeeds again once the permission is back, which shows that the refusals above came from
  // their own causes and not from a spoilt setup.
  EXPECT_TRUE(inPlace(identifier));
}

}  // namespace
}  // namespace quorvel
