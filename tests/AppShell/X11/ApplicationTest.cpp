// The application on a display and a session bus of the test's own, with a home folder of its own:
// what making its services leaves on disk, and the whole path a person takes, from the capture
// shortcut to a search hit, then a second launch and a quit signal; the library window a person's launch
// shows, with the settings and the help from its shortcuts, the application's keys in the help and the
// settings, and none at a launch by the login entry; a quit signal past markup that could not be stored;
// a recording opened from the library window, shown and played in the detail. The application runs in the
// test's locale.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <xkbcommon/xkbcommon.h>

#include <QApplication>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "CaptureBar/Shots/ShotFileWriter.h"
#include "LibraryIndex/Items/ExtendedAttributeTags.h"
#include "Markup/Store/MarkupFileStore.h"
#include "ProductServices/Composition/LiveServices.h"
#include "ProductServices/Keys/KeyboardMap.h"
#include "ProductServices/LibraryRuntime/LibraryStoreSearcher.h"
#include "ProductServices/Session/LiveLaunchEvent.h"
#include "ProductServices/X11/X11Connection.h"
#include "ProductUI/Models/Markup/MarkupTexts.h"
#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Widgets/ShotPreview/ShotPreviewView.h"
#include "QuorvelCore/Concurrency/MainExecutor.h"
#include "QuorvelCore/Concurrency/RunTask.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Desktop/XcbReply.h"
#include "QuorvelCore/Doubles/InMemorySettingsStorage.h"
#include "QuorvelCore/PrivateBus.h"
#include "QuorvelCore/Product/NumberLocale.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Support/Eventually.h"
#include "Support/TaskEnd.h"
#include "FrameMovie.h"
#include "TextPicture.h"
#include "Understanding/Doubles/FakeScreenTextReader.h"
#include "Understanding/Doubles/FakeSpeechAssets.h"
#include "Understanding/Doubles/FakeTextRecogniser.h"
#include "Understanding/Doubles/FakeTranscriber.h"
#include "Support/X11/PrivateXServer.h"
#include "Support/X11/TestClient.h"
#include "Support/X11/XTestInput.h"

extern char** environ;

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string readAll(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A screenshot under its final name: the bytes are written first to a hidden working file that ends in
// ".png" too and is renamed once complete.
std::optional<fs::path> savedScreenshot(const fs::path& shots) {
  if (!fs::exists(shots)) return std::nullopt;
  for (const fs::directory_entry& entry : fs::directory_iterator(shots)) {
    if (entry.path().extension() == ".png" && entry.path().filename().string().starts_with("Screenshot ")) {
      return entry.path();
    }
  }
  return std::nullopt;
}

class ApplicationTest : public ::testing::Test {
 protected:
  ApplicationTest() {
    fs::create_directories(home / "run"), fs::permissions(home / "run", fs::perms::owner_all);
    // The welcome has been walked through, so that it does not take the keyboard of a person's launch.
    fs::create_directories(settingsFile().parent_path());
    std::ofstream(settingsFile()) << R"({"shell.welcomeSeen": {"bool": true}})";
  }
  // An application a failed test left running ends before its home, bus and display go.
  ~ApplicationTest() override {
    for (const pid_t pid : running) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }

  fs::path settingsFile() const { return home / ".config" / identity.slug() / "settings.json"; }

  // The environment of a person's session: this test's display, bus and home, and the locale the test
  // runs in, with where the test build keeps it; and under the sanitizers, their options, so that the
  // application reports as the test does and leaves the libraries' own leaks alone.
  std::vector<std::string> session() const {
    std::vector<std::string> environment{"DISPLAY=" + server.display(),
                                         "DBUS_SESSION_BUS_ADDRESS=" + bus.address(),
                                         "HOME=" + home.path().string(),
                                         "XDG_CONFIG_HOME=" + (home / ".config").string(),
                                         "XDG_DATA_HOME=" + (home / ".local/share").string(),
                                         "XDG_CACHE_HOME=" + (home / ".cache").string(),
                                         "XDG_RUNTIME_DIR=" + (home / "run").string(),
                                         "PATH=/usr/bin:/bin",
                                         "OMP_THREAD_LIMIT=1"};
    for (const char* name : {"LC_ALL", "LANG", "LOCPATH", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
      if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
    }
    return environment;
  }

  pid_t launch(const fs::path& log) { return launch(log, session()); }
  // As the login entry starts it: no library window comes up to cover what the test draws.
  pid_t launchAtLogin(const fs::path& log) {
    return launch(log, session(), {std::string(LiveLaunchEvent::loginSwitch)});
  }

  pid_t launch(const fs::path& log, const std::vector<std::string>& environment,
               const std::vector<std::string>& switches = {}) {
    std::vector<char*> variables;
    for (const std::string& each : environment) variables.push_back(const_cast<char*>(each.c_str()));
    variables.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    std::vector<char*> arguments{const_cast<char*>(QUORVEL_APPLICATION)};
    for (const std::string& each : switches) arguments.push_back(const_cast<char*>(each.c_str()));
    arguments.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(::posix_spawn(&pid, QUORVEL_APPLICATION, &actions, nullptr, arguments.data(), variables.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    running.push_back(pid);
    return pid;
  }

  // Waits for the process to end and checks how it ended. One that does not end has hung: it is ended
  // by force, and the test fails saying so.
  void expectExit(pid_t pid, int code, const fs::path& log) {
    int status = 0;
    const bool ended = testing::eventually([&] { return ::waitpid(pid, &status, WNOHANG) == pid; });
    std::erase(running, pid);
    if (!ended) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      ADD_FAILURE() << "the application did not end\n" << readAll(log);
      return;
    }
    EXPECT_EQ(WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt, code) << readAll(log);
  }

  // Waits until the library window of a person's launch is up and holds the keyboard.
  bool libraryHoldsTheKeyboard(pid_t application) {
    return testing::eventually([&] { return libraryWindow(application).has_value(); }) &&
           testing::eventually([&] { return belongsTo(inputFocus(), application); });
  }

  std::string helpTitle() const { return L10n::Shell::helpTitle(identity.name).resolved(); }

  // F1 from the library window of a person's launch; the help window once it shows.
  std::optional<xcb_window_t> helpFromTheLibrary(pid_t application) {
    tap("FK01");
    std::optional<xcb_window_t> help;
    testing::eventually([&] { return (help = shownWindow(application, helpTitle())).has_value(); });
    return help;
  }

  // After the capture shortcut: the bar lists the windows and takes the keyboard once it is on the screen,
  // and only from then on do the keys a person presses reach it.
  bool barHoldsTheKeyboard(const fs::path& log, pid_t application) {
    return logged(log, "windows listed") && testing::eventually([&] { return belongsTo(inputFocus(), application); });
  }

  // Launched as the login entry starts it, then the capture shortcut, until the bar holds the keyboard:
  // the application, or nothing when either never came, which fails the test saying which.
  std::optional<pid_t> launchWithTheBar(const fs::path& log) {
    const pid_t application = launchAtLogin(log);
    if (!logged(log, "capture bar ready")) {
      ADD_FAILURE() << "the capture bar was never ready\n" << readAll(log);
      return std::nullopt;
    }
    pressWithControlShift("AE05");
    if (!barHoldsTheKeyboard(log, application)) {
      ADD_FAILURE() << "the bar never held the keyboard\n" << readAll(log);
      return std::nullopt;
    }
    return application;
  }

  // Waits until the log holds `text`.
  static bool logged(const fs::path& log, std::string_view text) {
    return testing::eventually([&] { return readAll(log).find(text) != std::string::npos; });
  }

  std::uint8_t keycode(const char* position) const {
    return static_cast<std::uint8_t>(xkb_keymap_key_by_name(keyboard->keymap(), position));
  }
  void fake(std::uint8_t type, const char* position) {
    testing::fakeKey(client, type, keycode(position));
    client.sync();
  }
  void tap(const char* position) {
    fake(XCB_KEY_PRESS, position);
    fake(XCB_KEY_RELEASE, position);
  }
  void pressWithControlShift(const char* position) {
    fake(XCB_KEY_PRESS, "LCTL");
    fake(XCB_KEY_PRESS, "LFSH");
    tap(position);
    fake(XCB_KEY_RELEASE, "LFSH");
    fake(XCB_KEY_RELEASE, "LCTL");
  }

  bool belongsTo(xcb_window_t window, pid_t pid) {
    const std::string value = client.property(window, "_NET_WM_PID", XCB_ATOM_CARDINAL);
    std::uint32_t owner = 0;
    if (value.size() != sizeof owner) return false;
    std::memcpy(&owner, value.data(), sizeof owner);
    return owner == static_cast<std::uint32_t>(pid);
  }
  // A top-level window of the process with that title, shown on the screen and framed by the window
  // manager: the library window, told by its role, the scene identifier "main", or any other (notices,
  // settings). The capture bar and its overlays bypass the manager, and Qt names them after the product.
  std::optional<xcb_window_t> shownWindow(pid_t pid, const std::string& title, bool library = false) {
    const XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(client.xcb(), xcb_query_tree(client.xcb(), client.root()), nullptr));
    if (tree == nullptr) return std::nullopt;
    std::optional<xcb_window_t> found;
    // The title as Qt writes it for every title, also one that Latin-1 cannot hold.
    const xcb_atom_t utf8 = client.atom("UTF8_STRING");
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int index = 0; index < xcb_query_tree_children_length(tree.get()) && !found; ++index) {
      const XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
          client.xcb(), xcb_get_window_attributes(client.xcb(), children[index]), nullptr));
      const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                            attributes->override_redirect == 0;
      const bool isLibrary = client.property(children[index], "WM_WINDOW_ROLE", XCB_ATOM_STRING) == "main";
      if (viewable && belongsTo(children[index], pid) &&
          client.property(children[index], "_NET_WM_NAME", utf8) == title && isLibrary == library) {
        found = children[index];
      }
    }
    return found;
  }
  std::optional<xcb_window_t> libraryWindow(pid_t pid) { return shownWindow(pid, identity.name, true); }
  // The settings window on General, the pane every launch opens it on.
  std::optional<xcb_window_t> settingsWindow(pid_t pid) {
    return shownWindow(pid, L10n::Shell::settingsWindowTitle(identity.name, SettingsPane::general).resolved());
  }
  std::pair<int, int> size(xcb_window_t window) const {
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(client.xcb(), xcb_get_geometry(client.xcb(), window), nullptr));
    return geometry != nullptr ? std::pair<int, int>(geometry->width, geometry->height) : std::pair<int, int>();
  }
  xcb_window_t inputFocus() const {
    const XcbReply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(client.xcb(), xcb_get_input_focus(client.xcb()), nullptr));
    return reply != nullptr ? reply->focus : XCB_NONE;
  }

  testing::PrivateXServer& server = testing::PrivateXServer::shared();
  testing::TestClient client{server.display()};
  std::optional<KeyboardMap> keyboard = KeyboardMap::current(client.xcb());
  testing::TemporaryFolder home;
  PrivateBus bus{home.path()};
  const ProductIdentity& identity = ProductIdentity::current();
  // Launched and not seen to end yet.
  std::vector<pid_t> running;
};

TEST_F(ApplicationTest, MakingTheLiveServicesLeavesTheHomeFolderUntouched) {
  for (const std::string& variable : session()) {
    const auto equals = variable.find('=');
    ::setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
  }
  const auto entries = [this] {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(home.path())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  };
  const std::set<std::string> before = entries();
  static int argc = 1;
  static char name[] = "ApplicationTest";
  static char* argv[] = {name, nullptr};
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  QApplication application(argc, argv);
  NumberLocale::useC();
  MainExecutor main;
  auto connection = X11Connection::open(server.display());
  ASSERT_TRUE(connection.has_value());
  {
    const LiveServices services(identity, *connection, 1, std::make_shared<InMemorySettingsStorage>(), main);
    const LiveServices copy = services;
    EXPECT_EQ(copy.capture.pasteboard, services.capture.pasteboard);
    EXPECT_EQ(copy.library.runtime, services.library.runtime);
    EXPECT_FALSE(services.library.runtime->isBuilt());
  }
  EXPECT_EQ(entries(), before) << "only what the test made is there";
}

// A series of the whole display from the capture bar, as a person runs one: the reminder answered,
// the kept count beside the screen's top right edge while a window changes, Stop in the controls below
// it, and the saved notice's Show bringing the library window. (That the chip stays out of the pictures
// rests on its panel mark, which the display capture leaves out.)
TEST_F(ApplicationTest, ASeriesFromTheBarShowsItsReminderCountAndSavedNoticeAndOpensTheLibrary) {
  ASSERT_TRUE(keyboard.has_value());
  const xcb_window_t window = client.create({.rect = {100, 100, 900, 200}, .colour = 0xffffff, .title = "Notes"});
  const auto drawLine = [&](const std::string& line) {
    client.draw(window, testing::drawText(900, 200, {{line, 40, 80}}, 28).image);
    client.sync();
  };
  drawLine("Agenda, first draft");

  const fs::path log = home / "series.log";
  const std::optional<pid_t> launched = launchWithTheBar(log);
  ASSERT_TRUE(launched.has_value());
  const pid_t application = *launched;
  tap("AD03");
  tap("AC04");
  // The reminder comes up, once the whole display is chosen, with the keyboard.
  std::optional<xcb_window_t> reminder;
  ASSERT_TRUE(testing::eventually([&] { return (reminder = shownWindow(application, identity.name)).has_value(); }))
      << "the reminder never came up\n"
      << readAll(log);
  ASSERT_TRUE(testing::eventually([&] { return inputFocus() == *reminder; })) << "the reminder never held the keyboard";
  tap("RTRN");

  // The chip: a window of the application at the top right while the series runs.
  const auto chip = [&]() -> std::optional<xcb_window_t> {
    const XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(client.xcb(), xcb_query_tree(client.xcb(), client.root()), nullptr));
    if (tree == nullptr) return std::nullopt;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int index = 0; index < xcb_query_tree_children_length(tree.get()); ++index) {
      const XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
          client.xcb(), xcb_get_window_attributes(client.xcb(), children[index]), nullptr));
      const XcbReply<xcb_get_geometry_reply_t> geometry(
          xcb_get_geometry_reply(client.xcb(), xcb_get_geometry(client.xcb(), children[index]), nullptr));
      if (attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE && geometry != nullptr &&
          belongsTo(children[index], application) && geometry->y < 20 && geometry->x + geometry->width > 1200) {
        return children[index];
      }
    }
    return std::nullopt;
  };
  std::optional<xcb_window_t> item;
  ASSERT_TRUE(testing::eventually([&] { return (item = chip()).has_value(); }))
      << "the chip never came up\n" + readAll(log);
  for (const char* line : {"Agenda, second draft", "Agenda, third draft", "Agenda, final"}) {
    std::this_thread::sleep_for(1500ms);
    drawLine(line);
  }
  // However few pictures a loaded machine takes, one is kept before the series is stopped: its file is
  // in the series' folder, still hidden below the shots.
  const auto keptPicture = [&] {
    std::error_code error;
    for (fs::recursive_directory_iterator entry(home / "Pictures" / identity.name, error), end; !error && entry != end;
         entry.increment(error)) {
      const std::string name = entry->path().filename().string();
      if (name.starts_with("Screenshot ") && entry->path().extension() == ".heic") return true;
    }
    return false;
  };
  ASSERT_TRUE(testing::eventually(keptPicture)) << "the series kept no picture\n" << readAll(log);

  // A click on the chip opens the controls with the keyboard; Return stops the series.
  const XcbReply<xcb_get_geometry_reply_t> chipPlace(
      xcb_get_geometry_reply(client.xcb(), xcb_get_geometry(client.xcb(), *item), nullptr));
  ASSERT_NE(chipPlace, nullptr);
  testing::click(client, chipPlace->x + chipPlace->width / 2, chipPlace->y + chipPlace->height / 2);
  ASSERT_TRUE(testing::eventually([&] { return belongsTo(inputFocus(), application) && inputFocus() != *reminder; }))
      << "the controls never held the keyboard";
  tap("RTRN");
  ASSERT_TRUE(logged(log, "series ended: kept ")) << readAll(log);
  // How many pictures a loaded machine keeps is its own affair; the series was saved with the one seen.
  const std::string text = readAll(log);
  EXPECT_GE(std::stoi(text.substr(text.find("series ended: kept ") + 19)), 1) << text;
  EXPECT_TRUE(testing::eventually([&] { return !chip().has_value(); })) << "the chip stayed after the series";

  // The saved notice; Show, left of OK at its bottom right, brings the library window.
  std::optional<xcb_window_t> notice;
  ASSERT_TRUE(testing::eventually([&] { return (notice = shownWindow(application, identity.name)).has_value(); }))
      << "the saved notice never came up";
  const XcbReply<xcb_get_geometry_reply_t> noticePlace(
      xcb_get_geometry_reply(client.xcb(), xcb_get_geometry(client.xcb(), *notice), nullptr));
  ASSERT_NE(noticePlace, nullptr);
  testing::click(client, noticePlace->x + noticePlace->width - 21 - 100,
                 noticePlace->y + noticePlace->height - 21 - 17);
  EXPECT_TRUE(testing::eventually([&] { return libraryWindow(application).has_value(); }))
      << "the library window never came up\n"
      << readAll(log);

  ::kill(application, SIGTERM);
  expectExit(application, 0, log);
}

TEST_F(ApplicationTest, APersonsLaunchShowsTheLibraryWindowWhereCtrlCommaOpensTheSettingsOnGeneral) {
  ASSERT_TRUE(keyboard.has_value());
  const fs::path log = home / "quorvel.log";
  const pid_t application = launch(log);
  std::optional<xcb_window_t> library;
  ASSERT_TRUE(testing::eventually([&] { return (library = libraryWindow(application)).has_value(); }))
      << "the library window never came up\n"
      << readAll(log);
  EXPECT_EQ(size(*library), std::pair(900, 640));
  ASSERT_TRUE(testing::eventually([&] { return belongsTo(inputFocus(), application); }))
      << "the window never held the keyboard";

  fake(XCB_KEY_PRESS, "LCTL");
  tap("AB08");
  fake(XCB_KEY_RELEASE, "LCTL");
  EXPECT_TRUE(testing::eventually([&] { return settingsWindow(application).has_value(); }))
      << "the settings never came up on General\n"
      << readAll(log);

  ::kill(application, SIGTERM);
  expectExit(application, 0, log);
}

TEST_F(ApplicationTest, F1InTheLibraryWindowOpensTheHelpAndAQuitClosesIt) {
  ASSERT_TRUE(keyboard.has_value());
  const fs::path log = home / "quorvel.log";
  const pid_t application = launch(log);
  ASSERT_TRUE(libraryHoldsTheKeyboard(application)) << "the library window never came up with the keyboard\n"
                                                    << readAll(log);

  EXPECT_TRUE(helpFromTheLibrary(application).has_value()) << "the help never came up\n" << readAll(log);

  ::kill(application, SIGTERM);
  expectExit(application, 0, log);
}

// The application's keys work in every window of ours, not in the library window alone: Ctrl+Comma in
// the help opens the settings, which Ctrl+W and Escape close, and Ctrl+W closes the help. The test gives a
// window the keyboard as a window manager would on a click.
TEST_F(ApplicationTest, CtrlCommaOpensTheSettingsFromTheHelpAndCtrlWOrEscapeClosesThem) {
  ASSERT_TRUE(keyboard.has_value());
  const fs::path log = home / "quorvel.log";
  const pid_t application = launch(log);
  ASSERT_TRUE(libraryHoldsTheKeyboard(application)) << "the library window never came up with the keyboard\n"
                                                    << readAll(log);
  const std::optional<xcb_window_t> help = helpFromTheLibrary(application);
  ASSERT_TRUE(help.has_value()) << "the help never came up\n" << readAll(log);
  const auto focusHelp = [&] {
    xcb_set_input_focus(client.xcb(), XCB_INPUT_FOCUS_POINTER_ROOT, *help, XCB_CURRENT_TIME);
    client.sync();
    return testing::eventually([&] { return inputFocus() == *help; });
  };
  const auto pressWithControl = [&](const char* position) {
    fake(XCB_KEY_PRESS, "LCTL");
    tap(position);
    fake(XCB_KEY_RELEASE, "LCTL");
  };
  const auto settings = [&] { return settingsWindow(application); };

  for (const bool byEscape : {false, true}) {
    SCOPED_TRACE(byEscape ? "Escape" : "Ctrl+W");
    ASSERT_TRUE(focusHelp()) << "the help never held the keyboard";
    pressWithControl("AB08");
    std::optional<xcb_window_t> shown;
    ASSERT_TRUE(testing::eventually([&] { return (shown = settings()).has_value() && inputFocus() == *shown; }))
        << "the settings never came up from the help\n"
        << readAll(log);
    if (byEscape) {
      tap("ESC");
    } else {
      pressWithControl("AD02");
    }
    EXPECT_TRUE(testing::eventually([&] { return !settings().has_value(); })) << "the settings stayed";
  }

  ASSERT_TRUE(focusHelp()) << "the help never held the keyboard";
  pressWithControl("AD02");
  EXPECT_TRUE(testing::eventually([&] { return !shownWindow(application, helpTitle()).has_value(); }))
      << "the help stayed";
  EXPECT_TRUE(libraryWindow(application).has_value());

  ::kill(application, SIGTERM);
  expectExit(application, 0, log);
}

TEST_F(ApplicationTest, AFirstLaunchShowsTheWelcomeInFrontOfTheLibraryAndAQuitWithItOpenEnds) {
  fs::remove(settingsFile());
  const fs::path log = home / "quorvel.log";
  const pid_t application = launch(log);
  const std::string title = L10n::Shell::welcomeWindowTitle().resolved();
  std::optional<xcb_window_t> welcome;
  ASSERT_TRUE(testing::eventually([&] { return (welcome = shownWindow(application, title)).has_value(); }))
      << "the welcome never came up\n"
      << readAll(log);
  EXPECT_TRUE(testing::eventually([&] { return libraryWindow(application).has_value(); }))
      << "the library window never came up\n"
      << readAll(log);
  EXPECT_EQ(size(*welcome), std::pair(600, 490));
  EXPECT_TRUE(testing::eventually([&] { return inputFocus() == *welcome; })) << "the welcome never held the keyboard";

  ::kill(application, SIGTERM);
  expectExit(application, 0, log);
}

TEST_F(ApplicationTest, WithoutADisplayItRefusesWithOneClearLine) {
  std::vector<std::string> environment;
  for (const std::string& variable : session()) {
    if (!variable.starts_with("DISPLAY=")) environment.push_back(variable);
  }
  const fs::path log = home / "refusal.log";
  expectExit(launch(log, environment), 1, log);
  EXPECT_EQ(readAll(log), identity.name + " needs an X11 display: none could be opened (DISPLAY is not set).\n");
}

// Asked for its usage, it prints it and ends, display or not, and starts nothing.
TEST_F(ApplicationTest, HelpPrintsTheUsageAndEnds) {
  const fs::path log = home / "usage.log";
  expectExit(launch(log, {"HOME=" + home.path().string(), "PATH=/usr/bin:/bin"}, {"--help"}), 0, log);
  EXPECT_EQ(readAll(log), LiveLaunchEvent::usage("quorvel", identity.name));
}

TEST_F(ApplicationTest, ALoginLaunchShowsNoWindowYetTheCaptureShortcutBringsTheBar) {
  ASSERT_TRUE(keyboard.has_value());
  const fs::path log = home / "login.log";
  const pid_t application = launchAtLogin(log);
  ASSERT_TRUE(logged(log, "launched")) << readAll(log);
  EXPECT_NE(readAll(log).find("started by the login entry"), std::string::npos) << readAll(log);

  // The shortcut's bar comes up turns after the launch, and once it holds the keyboard the display has
  // carried out whatever those turns asked of it: nothing else of the application is on the screen.
  pressWithControlShift("AE05");
  ASSERT_TRUE(barHoldsTheKeyboard(log, application)) << readAll(log);
  EXPECT_FALSE(libraryWindow(application).has_value() || shownWindow(application, identity.name).has_value())
      << "nothing of the application comes up, also some turns after the launch";

  ::kill(application, SIGTERM);
  expectExit(application, 0, log);
}

TEST_F(ApplicationTest, TheCaptureShortcutAndFullScreenGiveAScreenshotFoundByAWordOnTheScreen) {
  ASSERT_TRUE(keyboard.has_value());
  const testing::TextPicture words =
      testing::drawText(900, 200, {{"Minutes of the garden club", 40, 80}, {"Seeds arrive on Friday", 40, 150}}, 28);
  const xcb_window_t window = client.create({.rect = {100, 100, 900, 200}, .colour = 0xffffff, .title = "Notes"});
  client.draw(window, words.image);

  const fs::path log = home / "quorvel.log";
  const std::optional<pid_t> launched = launchWithTheBar(log);
  ASSERT_TRUE(launched.has_value());
  const pid_t application = *launched;
  const fs::path shots = home / "Pictures" / identity.name;
  std::optional<fs::path> png;
  tap("AC04");
  ASSERT_TRUE(testing::eventually([&] { return (png = savedScreenshot(shots)).has_value(); }))
      << "no screenshot was saved\n"
      << readAll(log);
  const fs::path sidecars = shots / (identity.hiddenFileStem() + "index");
  ASSERT_TRUE(testing::eventually([&] {
    if (!fs::exists(sidecars)) return false;
    for (const fs::directory_entry& entry : fs::directory_iterator(sidecars)) {
      if (readAll(entry.path()).find("garden") != std::string::npos) return true;
    }
    return false;
  })) << "no sidecar ever held the words read\n"
      << readAll(log);
  EXPECT_TRUE(ExtendedAttributeTags(identity.bundleID).itemID(*png).has_value()) << "the file carries its item";

  // The search shortcut brings the panel with the keyboard in its field, and the word read lists the shot.
  ASSERT_TRUE(logged(log, "search panel ready"));
  pressWithControlShift("AC02");
  ASSERT_TRUE(logged(log, "search panel on screen")) << readAll(log);
  ASSERT_TRUE(testing::eventually([&] { return belongsTo(inputFocus(), application); }))
      << "the panel never held the keyboard";
  for (const char* letter : {"AC05", "AC01", "AD04", "AC03", "AD03", "AB06"}) tap(letter);
  EXPECT_TRUE(logged(log, "search panel lists 1 items for \"garden\"")) << readAll(log);
  tap("ESC");

  // A second launch asks the first to show itself: the library window, listing the shot.
  EXPECT_FALSE(libraryWindow(application).has_value()) << "no window before it is asked for";
  const fs::path secondLog = home / "second.log";
  expectExit(launch(secondLog), 0, secondLog);
  std::optional<xcb_window_t> library;
  EXPECT_TRUE(testing::eventually([&] { return (library = libraryWindow(application)).has_value(); }))
      << "the library window never came up\n"
      << readAll(log);
  if (library) {
    EXPECT_EQ(size(*library), std::pair(900, 640));
  }
  EXPECT_TRUE(logged(log, "library window lists 1 items")) << readAll(log);

  ::kill(application, SIGTERM);
  expectExit(application, 0, log);
  for (const fs::directory_entry& entry : fs::directory_iterator(shots)) {
    EXPECT_FALSE(
        entry.path().filename().string().starts_with(identity.hiddenFilePrefix(ShotFileWriter::hiddenFileKind())))
        << entry.path();
  }

  // The library the application left, opened again as the next launch would, finds the word.
  LibraryEnvironment environment = LibraryEnvironment::scratch(
      identity, home.path(),
      [] {
        return LibraryEnvironment::Recognisers{std::make_shared<FakeTextRecogniser>(),
                                               std::make_shared<FakeTranscriber>(),
                                               std::make_shared<FakeScreenTextReader>(), nullptr};
      },
      std::make_shared<FakeSpeechAssets>());
  const LibraryLocations left{LibraryFolders::standard(identity, home / "Pictures", home / "Videos"),
                              home / ".local/share" / identity.name / "Library.sqlite",
                              home / ".local/share" / identity.name / "Understanding jobs.json"};
  environment.locations = [left] { return left; };
  const auto runtime = std::make_shared<LibraryRuntime>(identity, environment);
  SerialExecutor caller("application.test");
  const auto hits = testing::endedWith(
      spawn(caller, LibraryStoreSearcher(runtime).search("garden", LibraryFilter::all, 10)), "the search");
  ASSERT_TRUE(hits.has_value());
  ASSERT_EQ(hits->size(), 1U);
  EXPECT_EQ(hits->front().item.fileURL, *png);
  testing::endedWith(spawn(caller, runtime->stop()), "the library's stop");
}

// Where a quit from the interface would wait once for the person over markup that could not be stored,
// a quit signal (a logout, a service manager) has nobody to answer: the application ends, and its log
// names the picture whose markup is lost. A file in the markup folder's place keeps the store from
// writing, also for root.
TEST_F(ApplicationTest, AQuitSignalEndsTheApplicationPastMarkupThatCouldNotBeStored) {
  ASSERT_TRUE(keyboard.has_value());
  const fs::path shots = home / "Pictures" / identity.name;
  fs::create_directories(shots);
  std::ofstream(MarkupFileStore::folder(shots, identity)) << "not a folder";

  const fs::path log = home / "quorvel.log";
  const std::optional<pid_t> launched = launchWithTheBar(log);
  ASSERT_TRUE(launched.has_value());
  const pid_t application = *launched;
  tap("AC04");
  std::optional<fs::path> png;
  ASSERT_TRUE(testing::eventually([&] { return (png = savedScreenshot(shots)).has_value(); }))
      << "no screenshot was saved\n"
      << readAll(log);

  // Annotate, the first button below the preview's picture.
  std::optional<xcb_window_t> preview;
  ASSERT_TRUE(testing::eventually([&] { return (preview = shownWindow(application, identity.name)).has_value(); }))
      << "the preview never came up\n"
      << readAll(log);
  const XcbReply<xcb_get_geometry_reply_t> previewPlace(
      xcb_get_geometry_reply(client.xcb(), xcb_get_geometry(client.xcb(), *preview), nullptr));
  ASSERT_NE(previewPlace, nullptr);
  testing::click(client, previewPlace->x + 40, previewPlace->y + 10 + ShotPreviewView::pictureHeight + 8 + 12);
  std::optional<xcb_window_t> editor;
  ASSERT_TRUE(testing::eventually([&] {
    return (editor = shownWindow(application, L10n::Markup::windowTitle().resolved())).has_value();
  })) << "the markup editor never came up\n"
      << readAll(log);

  // An arrow across the middle of the picture, drawn again until its store has failed.
  const XcbReply<xcb_get_geometry_reply_t> editorPlace(
      xcb_get_geometry_reply(client.xcb(), xcb_get_geometry(client.xcb(), *editor), nullptr));
  ASSERT_NE(editorPlace, nullptr);
  const int middleX = editorPlace->x + editorPlace->width / 2, middleY = editorPlace->y + editorPlace->height / 2;
  ASSERT_TRUE(testing::eventually([&] {
    testing::movePointer(client, middleX - 80, middleY - 40);
    testing::pressButton(client);
    testing::movePointer(client, middleX, middleY);
    testing::movePointer(client, middleX + 80, middleY + 40);
    testing::releaseButton(client);
    return readAll(log).find("a markup document was not stored") != std::string::npos;
  })) << "no mark was ever drawn and failed to be stored\n"
      << readAll(log);

  ::kill(application, SIGTERM);
  expectExit(application, 0, log);
  EXPECT_NE(readAll(log).find("the markup of " + png->string() + " was not stored when the app quit and is lost"),
            std::string::npos)
      << readAll(log);
}

// Pixels of the screen whose red, green and blue pass `test`.
int screenPixels(testing::TestClient& client, const std::function<bool(int, int, int)>& test) {
  const XcbReply<xcb_get_geometry_reply_t> screen(
      xcb_get_geometry_reply(client.xcb(), xcb_get_geometry(client.xcb(), client.root()), nullptr));
  if (screen == nullptr) return 0;
  const XcbReply<xcb_get_image_reply_t> image(xcb_get_image_reply(
      client.xcb(),
      xcb_get_image(client.xcb(), XCB_IMAGE_FORMAT_Z_PIXMAP, client.root(), 0, 0, screen->width, screen->height, ~0U),
      nullptr));
  if (image == nullptr || image->depth < 24) return 0;
  const std::uint8_t* bytes = xcb_get_image_data(image.get());
  const int length = xcb_get_image_data_length(image.get());
  int passed = 0;
  for (int at = 0; at + 3 < length; at += 4) {
    if (test(bytes[at + 2], bytes[at + 1], bytes[at])) ++passed;
  }
  return passed;
}

// Pixels of the screen in the mark's yellow (the mark multiplied over white).
int markedPixels(testing::TestClient& client) {
  return screenPixels(client, [](int red, int green, int blue) {
    return red > 0xF0 && green > 0xD4 && green < 0xF2 && blue > 0x40 && blue < 0x7A;
  });
}

TEST_F(ApplicationTest, AWordFoundFromTheSearchPanelOpensMarkedOnItsScreenshot) {
  ASSERT_TRUE(keyboard.has_value());
  const testing::TextPicture words =
      testing::drawText(900, 200, {{"Minutes of the garden club", 40, 80}, {"Seeds arrive on Friday", 40, 150}}, 28);
  const xcb_window_t window = client.create({.rect = {100, 100, 900, 200}, .colour = 0xffffff, .title = "Notes"});
  client.draw(window, words.image);
  ASSERT_EQ(markedPixels(client), 0) << "nothing yellow on the screen before";

  const fs::path log = home / "quorvel.log";
  const std::optional<pid_t> launched = launchWithTheBar(log);
  ASSERT_TRUE(launched.has_value());
  const pid_t application = *launched;
  tap("AC04");
  ASSERT_TRUE(logged(log, "shotText stored")) << readAll(log);

  ASSERT_TRUE(logged(log, "search panel ready"));
  pressWithControlShift("AC02");
  ASSERT_TRUE(testing::eventually([&] { return belongsTo(inputFocus(), application); }))
      << "the panel never held the keyboard";
  for (const char* letter : {"AC05", "AC01", "AD04", "AC03", "AD03", "AB06"}) tap(letter);
  ASSERT_TRUE(logged(log, "search panel lists 1 items for \"garden\"")) << readAll(log);
  tap("RTRN");
  EXPECT_TRUE(testing::eventually([&] { return libraryWindow(application).has_value(); }))
      << "the library window never came up\n"
      << readAll(log);
  EXPECT_TRUE(testing::eventually([&] { return markedPixels(client) > 100; }))
      << "the found word was never marked on the picture";

  ::kill(application, SIGTERM);
  expectExit(application, 0, log);
}


// A movie of 160 × 120 pictures in one colour each second, `colours` as 0xRRGGBB.
void writeColourMovie(const fs::path& path, const std::vector<std::uint32_t>& colours) {
  std::vector<MovieFrame> frames;
  for (std::size_t second = 0; second < colours.size(); ++second) {
    std::vector<std::uint8_t> bytes;
    for (int pixel = 0; pixel < 160 * 120; ++pixel) {
      const std::uint32_t colour = colours[second];
      bytes.insert(bytes.end(), {static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 8),
                                 static_cast<std::uint8_t>(colour >> 16), 0xFF});
    }
    frames.push_back({static_cast<double>(second), PixelImage{160, 120, 160 * 4, PixelBytes(std::move(bytes))}});
  }
  testing::writeFrameMovie(path, frames);
}

// Pixels of the screen near a pure colour.
int pixelsNear(testing::TestClient& client, std::uint32_t colour) {
  return screenPixels(client, [colour](int red, int green, int blue) {
    return std::abs(red - static_cast<int>(colour >> 16)) < 40 &&
           std::abs(green - static_cast<int>((colour >> 8) & 0xFF)) < 40 &&
           std::abs(blue - static_cast<int>(colour & 0xFF)) < 40;
  });
}

// A recording opened from the library window: the detail shows its first picture, and Space plays it on.
// The test's locale is the application's, so under a regional one this is what a person there meets.
TEST_F(ApplicationTest, ARecordingOpenedFromTheLibraryShowsItsPictureInTheDetailAndPlays) {
  ASSERT_TRUE(keyboard.has_value());
  constexpr std::uint32_t red = 0xE02020, blue = 0x2020E0;
  const fs::path recordings = home / "Videos" / identity.libraryFolderName();
  fs::create_directories(recordings);
  writeColourMovie(recordings / "Recording.mov", {red, red, red, blue, blue, blue});

  const fs::path log = home / "quorvel.log";
  const pid_t application = launch(log);
  ASSERT_TRUE(libraryHoldsTheKeyboard(application)) << readAll(log);
  ASSERT_TRUE(logged(log, "library window lists 1 items")) << readAll(log);
  // The grid's thumbnail shows the first picture too, at a fifth of what the detail gives it.
  int thumbnail = 0;
  ASSERT_TRUE(testing::eventually([&] { return (thumbnail = pixelsNear(client, red)) > 1000; }))
      << "the grid never showed the recording's thumbnail\n"
      << readAll(log);
  tap("RGHT");
  tap("RTRN");
  EXPECT_TRUE(testing::eventually([&] { return pixelsNear(client, red) > 3 * thumbnail; }))
      << "the detail never showed the recording's picture\n"
      << readAll(log);
  EXPECT_EQ(pixelsNear(client, blue), 0) << "the picture of the fourth second before playing";
  tap("SPCE");
  EXPECT_TRUE(testing::eventually([&] { return pixelsNear(client, blue) > 3 * thumbnail; }))
      << "the recording never played on to its fourth second\n"
      << readAll(log);

  ::kill(application, SIGTERM);
  expectExit(application, 0, log);
}

}  // namespace
}  // namespace quorvel
