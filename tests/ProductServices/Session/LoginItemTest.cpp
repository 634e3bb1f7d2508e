/*
 * Tests starting the program at login, from the desktop entry on disk to the arguments the started
 * program receives. The login item tests redirect the configuration folder to a temporary one,
 * register or remove the entry, and read the file back. Small helpers take the Exec line apart as
 * a desktop would, so a path is judged by what would be run and not by how it was escaped. The
 * launch tests cover the other end: which arguments mean a login launch or a request for help.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ProductServices/Session/LiveLaunchEvent.h"
#include "ProductServices/Session/LiveLoginItem.h"
#include "ProductUI/Models/Settings/GeneralSettingsModel.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TemporaryFolder;
using testing::writeFile;

// Points XDG_CONFIG_HOME at a test folder for the object's life.
class ConfigHome {
 public:
  explicit ConfigHome(const fs::path& folder) {
    // Copied at once, because the setenv below may invalidate the pointer. The environment belongs
    // to the whole process, so nested objects must be destroyed in reverse order to restore it
    // properly.
    if (const char* old = ::getenv("XDG_CONFIG_HOME")) old_ = old;
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  }
  ~ConfigHome() {
    // An unset variable and an empty one are different states, which is why the old value is
    // optional and not a plain string.
    if (old_) {
      ::setenv("XDG_CONFIG_HOME", old_->c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
  }

 private:
  std::optional<std::string> old_;
};

// The arguments a desktop reads from an entry's Exec value: string escapes first, then quoting, then
// field codes ("%%" a literal "%").
std::vector<std::string> execArguments(const std::string& value) {
  std::string unescaped;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      const char next = value[++i];
      // An unknown escape drops the backslash and keeps the character, so two backslashes become
      // one. A single backslash at the very end stays as it is.
      unescaped += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next == 's' ? ' ' : next;
    } else {
      unescaped += value[i];
    }
  }
  std::vector<std::string> arguments;
  std::string current;
  bool quoted = false;
  // Set once a quote is seen, so that "" counts as an empty argument while repeated spaces add
  // none.
  bool any = false;
  for (std::size_t i = 0; i < unescaped.size(); ++i) {
    const char c = unescaped[i];
    // This is the second round of unescaping. Two backslashes and a dollar sign in the file became
    // one backslash and the dollar sign above, and here only the dollar sign is left.
    if (quoted && c == '\\' && i + 1 < unescaped.size()) {
      current += unescaped[++i];
    } else if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == '%' && i + 1 < unescaped.size() && unescaped[i + 1] == '%') {
      // Doubled signs shrink inside and outside quotes: 100%% reads as 100%. A single sign falls
      // through to the last branch and is kept, so an unescaped one shows up as a difference in
      // the comparison.
      current += '%';
      ++i;
    } else if (c == ' ' && !quoted) {
      if (any || !current.empty()) arguments.push_back(current);
      current.clear();
      any = false;
    } else {
      current += c;
    }
  }
  // The last argument has no space after it to close it.
  if (any || !current.empty()) arguments.push_back(current);
  return arguments;
}

std::string execLine(const fs::path& entry) {
  const std::string text = readFile(entry);
  // The leading newline ties the match to the start of a line, so a key that merely ends in Exec
  // is not taken.
  const auto start = text.find("\nExec=");
  if (start == std::string::npos) return {};
  const auto end = text.find('\n', start + 1);
  // Six is the length of the searched text, newline included. In "[Desktop Entry]\nExec=other\n"
  // start is 15 and end is 26, which leaves 5 characters, "other". Without a closing newline the
  // count is huge and substr stops at the end of the text.
  return text.substr(start + 6, end - start - 6);
}

// The command line of an entry that starts the executable at login, in the environment the program
// needs before it loads.
std::vector<std::string> startedAtLogin(const std::string& executable) {
  return {"env", "OMP_THREAD_LIMIT=1", executable, "--login-item"};
}

// What the desktop's own checker says of the entry; valid where the checker is not installed.
bool isValidDesktopEntry(const fs::path& entry) {
  if (std::system("command -v desktop-file-validate >/dev/null") != 0) return true;
  // The single quotes keep spaces in the path together for the shell, so the path itself must not
  // contain one.
  const std::string command = "desktop-file-validate '" + entry.string() + "'";
  return std::system(command.c_str()) == 0;
}

const ProductIdentity loginIdentity{"Quorvel", "org.quorvel.Quorvel"};

TEST(LiveLoginItemTest, RegisteringWritesTheEntryAndBothRequestsSucceedWhenNothingChanges) {
  const TemporaryFolder folder;
  const ConfigHome home(folder.path());
  LiveLoginItem item(loginIdentity, "/usr/bin/quorvel");
  const fs::path entry = folder / "autostart" / "org.quorvel.Quorvel.desktop";
  EXPECT_EQ(item.entryFile(), entry);
  EXPECT_EQ(item.status(), LoginItemStatus::off);
  EXPECT_TRUE(item.unregisterItem()) << "nothing registered";

  EXPECT_TRUE(item.registerItem());
  EXPECT_EQ(item.status(), LoginItemStatus::on);
  EXPECT_TRUE(item.registerItem()) << "registered already";
  EXPECT_EQ(item.status(), LoginItemStatus::on);
  // The exact text is compared, so a change to the entry's format has to be made here too.
  EXPECT_EQ(
      readFile(entry),
      "[Desktop Entry]\nType=Application\nName=Quorvel\nExec=env OMP_THREAD_LIMIT=1 \"/usr/bin/quorvel\" "
      "--login-item\nTerminal=false\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / "autostart"), fs::directory_iterator()), 1)
      << "no working file left";

  EXPECT_TRUE(item.unregisterItem());
  EXPECT_EQ(item.status(), LoginItemStatus::off);
  EXPECT_FALSE(fs::exists(entry));
}

TEST(LiveLoginItemTest, TheGeneralPaneToggleWritesAndRemovesTheEntry) {
  const TemporaryFolder folder;
  const ConfigHome home(folder.path());
  const fs::path entry = folder / "autostart" / "org.quorvel.Quorvel.desktop";
  // The model gets the real login item, so the toggle is checked on disk as well as in the model's
  // state.
  GeneralSettingsModel model("Quorvel", AppVersion{},
                             std::make_shared<LiveLoginItem>(loginIdentity, "/usr/bin/quorvel"), {});
  model.refresh();
  model.setOpensAtLogin(true);
  EXPECT_TRUE(fs::exists(entry));
  EXPECT_EQ(model.login().get(), LoginItemStatus::on);
  model.setOpensAtLogin(false);
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_EQ(model.login().get(), LoginItemStatus::off);
  EXPECT_EQ(model.loginProblem().get(), std::nullopt);
}

TEST(LiveLoginItemTest, AnEntryThatIsThereIsReadAsItStandsAndRegisteringMakesItOurs) {
  const TemporaryFolder folder;
  const ConfigHome home(folder.path());
  LiveLoginItem item(loginIdentity, "/opt/quorvel/quorvel");
  const fs::path entry = item.entryFile();
  fs::create_directories(entry.parent_path());
  // An entry counts as on unless its own group says Hidden, with or without spaces around the
  // equals sign. The same key under a later group is ignored, and even an empty file is on.
  const std::pair<std::string, LoginItemStatus> cases[] = {
      {"[Desktop Entry]\nExec=other\n", LoginItemStatus::on},
      {"[Desktop Entry]\nExec=other\nHidden = true\n", LoginItemStatus::off},
      {"[Desktop Entry]\nExec=other\n[Desktop Action x]\nHidden=true\n", LoginItemStatus::on},
      {"", LoginItemStatus::on},
  };
  for (const auto& [text, status] : cases) {
    writeFile(entry, text);
    EXPECT_EQ(item.status(), status) << text;
    // Registering must replace whatever text is there: in the hidden case the status goes from off
    // to on. The next pass then overwrites the entry with its own text.
    EXPECT_TRUE(item.registerItem());
    EXPECT_EQ(item.status(), LoginItemStatus::on);
    EXPECT_EQ(execArguments(execLine(entry)), startedAtLogin("/opt/quorvel/quorvel"));
  }
}

TEST(LiveLoginItemTest, FailuresCarryTheErrno) {
  const TemporaryFolder folder;
  const ConfigHome home(folder.path());
  LiveLoginItem item(loginIdentity, "/usr/bin/quorvel");
  // A plain file stands where the folder belongs, so nothing can be created beneath it and the
  // system reports ENOTDIR.
  writeFile(folder / "autostart", "not a folder");
  EXPECT_EQ(item.registerItem(), unexpected(LoginItemError::failed(ENOTDIR)));
  fs::remove(folder / "autostart");
  // Makes the entry's own path a folder with something in it, so removing it as a file fails with
  // EISDIR. The plain file had to be removed first for this to work.
  fs::create_directories(item.entryFile() / "inside");
  EXPECT_EQ(item.unregisterItem(), unexpected(LoginItemError::failed(EISDIR)));
}

TEST(LiveLoginItemTest, AnyExecutablePathReadsBackAsOneArgument) {
  const TemporaryFolder folder;
  const ConfigHome home(folder.path());
  // The paths hold what either layer of escaping could spoil: spaces, a percent sign, quotes, a
  // dollar sign, backticks, a backslash and text that looks like field codes. All three use the
  // same entry file, so each registration replaces the last.
  for (const char* path :
       {"/home/a b/Quorvel 100%/quorvel", "/tmp/\"quoted\" $HOME `x` back\\slash/q", "/tmp/%f %u/q"}) {
    LiveLoginItem item(loginIdentity, path);
    ASSERT_TRUE(item.registerItem());
    EXPECT_EQ(execArguments(execLine(item.entryFile())), startedAtLogin(path)) << path;
    EXPECT_TRUE(isValidDesktopEntry(item.entryFile())) << path;
  }
  EXPECT_FALSE(LiveLoginItem::runningExecutable().empty());
}

TEST(LiveLaunchEventTest, OnlyTheLoginSwitchMakesALoginLaunch) {
  // The switch must match a whole argument but may stand at any position. A longer word or one
  // without the dashes leaves the launch a person's.
  const std::pair<std::vector<std::string>, LaunchReason> cases[] = {
      {{}, LaunchReason::person},
      {{"--login-item"}, LaunchReason::login},
      {{"--verbose", "--login-item"}, LaunchReason::login},
      {{"--login-items"}, LaunchReason::person},
      {{"login-item"}, LaunchReason::person},
  };
  for (const auto& [arguments, reason] : cases) {
    EXPECT_EQ(LiveLaunchEvent::reason(arguments), reason) << arguments.size();
  }
  EXPECT_TRUE(showsWindows(LaunchReason::person));
  EXPECT_FALSE(showsWindows(LaunchReason::login));
}

TEST(LiveLaunchEventTest, HelpAsksForAUsageThatListsEveryArgumentRead) {
  // Both spellings are matched exactly, including case, and login arguments beside them do not
  // hide the request.
  const std::pair<std::vector<std::string>, bool> cases[] = {
      {{}, false},       {{"--help"}, true},   {{"-h"}, true},  {{"--login-item", "--help"}, true},
      {{"help"}, false}, {{"--helps"}, false}, {{"-H"}, false},
  };
  for (const auto& [arguments, asks] : cases) {
    EXPECT_EQ(LiveLaunchEvent::asksForUsage(arguments), asks) << (arguments.empty() ? "" : arguments.back());
  }
  const std::string usage = LiveLaunchEvent::usage("quorvel", "Quorvel");
  EXPECT_TRUE(usage.starts_with("Usage: quorvel [--login-item]\n")) << usage;
  // Uses the constants and not copied text, so a renamed switch has to appear in the usage as
  // well.
  for (const std::string_view argument : {LiveLaunchEvent::loginSwitch, LiveLaunchEvent::helpSwitch}) {
    EXPECT_NE(usage.find(argument), std::string::npos) << argument;
  }
  EXPECT_TRUE(usage.ends_with("\n"));
}

}  // namespace
}  // namespace quorvel
