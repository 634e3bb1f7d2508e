#include "Support/X11/PrivateXServer.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "QuorvelCore/Desktop/XcbReply.h"
#include "Support/Eventually.h"
#include "Support/Patience.h"
#include "Support/X11/TestClient.h"

extern char** environ;

namespace quorvel::testing {
namespace {

pid_t spawn(std::vector<std::string> arguments, const posix_spawn_file_actions_t* actions, char** environment) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environment) != 0) return -1;
  return pid;
}

void stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  // A process held still (a paused window manager) acts on the end only once it goes on.
  kill(pid, SIGCONT);
  waitpid(pid, nullptr, 0);
}

xcb_atom_t atom(xcb_connection_t* xcb, std::string_view name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      xcb, xcb_intern_atom(xcb, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr);
  const xcb_atom_t found = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return found;
}

std::vector<xcb_window_t> rootWindows(xcb_connection_t* xcb, xcb_window_t root, std::string_view property) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      xcb, xcb_get_property(xcb, 0, root, atom(xcb, property), XCB_ATOM_WINDOW, 0, 1024), nullptr);
  std::vector<xcb_window_t> windows;
  if (reply != nullptr) {
    const auto* first = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    windows.assign(first, first + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return windows;
}

xcb_window_t parentOf(xcb_connection_t* xcb, xcb_window_t window) {
  const XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(xcb, xcb_query_tree(xcb, window), nullptr));
  return tree ? tree->parent : xcb_window_t{XCB_NONE};
}

bool isViewable(xcb_connection_t* xcb, xcb_window_t window) {
  const XcbReply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(xcb, xcb_get_window_attributes(xcb, window), nullptr));
  return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool hasEnded(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == pid;
}

// Whether the manager handles new windows: a probe window is mapped until the manager lists it. The
// manager puts a window it manages into a frame before it shows it. One that is not there yet (as one
// that ended before left its announcement behind) lets the probe show on the root: it is unmapped
// again, so that a later map goes to the manager. A manager that is starting may drop the map it was
// asked for, so it is asked again until it takes the probe. False when the manager ended.
bool managesNewWindows(const std::string& display, pid_t manager) {
  xcb_connection_t* xcb = xcb_connect(display.c_str(), nullptr);
  bool managed = false;
  if (xcb_connection_has_error(xcb) == 0) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(xcb)).data;
    const xcb_window_t probe = xcb_generate_id(xcb);
    xcb_create_window(xcb, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    const bool settled = eventually([&] {
      if (hasEnded(manager)) return true;
      const auto clients = rootWindows(xcb, screen->root, "_NET_CLIENT_LIST");
      managed = std::find(clients.begin(), clients.end(), probe) != clients.end();
      if (managed || rootWindows(xcb, screen->root, "_NET_SUPPORTING_WM_CHECK").empty()) return managed;
      if (parentOf(xcb, probe) != screen->root) return false;
      if (isViewable(xcb, probe)) {
        xcb_unmap_window(xcb, probe);
      } else {
        xcb_map_window(xcb, probe);
      }
      xcb_flush(xcb);
      return false;
    });
    EXPECT_TRUE(settled) << "openbox neither took the screen nor ended: it hung";
    xcb_destroy_window(xcb, probe);
    std::free(xcb_get_input_focus_reply(xcb, xcb_get_input_focus(xcb), nullptr));
  }
  xcb_disconnect(xcb);
  return managed;
}

// A program's run on the display, its output dropped.
pid_t spawnOnDisplay(std::vector<std::string> command, const std::string& display) {
  std::vector<std::string> variables;
  for (char** each = environ; *each != nullptr; ++each) {
    if (std::string_view(*each).starts_with("DISPLAY=")) continue;
    variables.emplace_back(*each);
  }
  variables.push_back("DISPLAY=" + display);
  std::vector<char*> environment;
  for (std::string& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const pid_t pid = spawn(std::move(command), &actions, environment.data());
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The compositing manager owns the selection of screen 0 once it draws the screen.
bool ownsTheScreen(const std::string& display, pid_t compositor) {
  xcb_connection_t* xcb = xcb_connect(display.c_str(), nullptr);
  bool owned = false;
  if (xcb_connection_has_error(xcb) == 0) {
    const xcb_atom_t selection = atom(xcb, "_NET_WM_CM_S0");
    EXPECT_TRUE(eventually([&] {
      if (hasEnded(compositor)) return true;
      const XcbReply<xcb_get_selection_owner_reply_t> owner(
          xcb_get_selection_owner_reply(xcb, xcb_get_selection_owner(xcb, selection), nullptr));
      owned = owner && owner->owner != XCB_NONE;
      return owned;
    })) << "the compositing manager neither took the screen nor ended: it hung";
  }
  xcb_disconnect(xcb);
  return owned;
}

}  // namespace

PrivateXServer& PrivateXServer::shared() {
  static PrivateXServer server(1280, 800);
  return server;
}

PrivateXServer::PrivateXServer(int width, int height) {
  int pipe[2];
  if (::pipe(pipe) != 0) {
    ADD_FAILURE() << "no pipe for the X server";
    return;
  }
  // The server writes its display number to descriptor 3 once it accepts clients.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], 3);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  server_ =
      spawn({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, &actions, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe[1]);
  // The pipe also ends when the server dies before it writes the number.
  std::string number;
  pollfd waiting{pipe[0], POLLIN, 0};
  int ready = 0;
  while ((ready = poll(&waiting, 1, patienceMs)) == 1) {
    char c = 0;
    if (read(pipe[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(pipe[0]);
  if (number.empty()) {
    ADD_FAILURE() << (ready == 0 ? "Xvfb did not start: it hung" : "Xvfb did not start");
    return;
  }
  display_ = ":" + number;
}

PrivateXServer::~PrivateXServer() {
  stop(compositor_);
  stop(windowManager_);
  stop(server_);
}

void PrivateXServer::startWindowManager() {
  if (windowManager_ > 0) return;
  windowManager_ = spawnOnDisplay({"openbox", "--sm-disable"}, display_);
  ASSERT_TRUE(managesNewWindows(display_, windowManager_)) << "openbox did not take the screen";
}

void PrivateXServer::stopWindowManager() {
  stop(windowManager_);
  windowManager_ = -1;
}

// Once it draws the screen, a half-transparent red window shows blended with the blue one beneath it;
// both go again with the probe's connection.
void PrivateXServer::startCompositor(const std::vector<std::string>& command) {
  ASSERT_LE(compositor_, 0) << "a compositing manager runs already";
  compositor_ = spawnOnDisplay(command, display_);
  ASSERT_TRUE(ownsTheScreen(display_, compositor_)) << command.front() << " did not take the screen";
  TestClient probe(display_);
  probe.create({.rect = {0, 0, 8, 8}, .colour = 0x0000FF, .overrideRedirect = true});
  probe.create({.rect = {0, 0, 8, 8}, .colour = 0x80800000, .overrideRedirect = true, .argb = true});
  ASSERT_TRUE(eventually([&] {
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        probe.xcb(), xcb_get_image(probe.xcb(), XCB_IMAGE_FORMAT_Z_PIXMAP, probe.root(), 4, 4, 1, 1, 0xFFFFFFFF),
        nullptr);
    std::uint32_t shown = 0;
    if (image != nullptr) std::memcpy(&shown, xcb_get_image_data(image), sizeof shown);
    std::free(image);
    return ((shown >> 16) & 0xFF) >= 0x70 && (shown & 0xFF) >= 0x70;
  })) << command.front()
      << " never drew: it hung";
}

void PrivateXServer::stopCompositor() {
  stop(compositor_);
  compositor_ = -1;
}

void PrivateXServer::pauseWindowManager() {
  ASSERT_GT(windowManager_, 0) << "no window manager runs";
  kill(windowManager_, SIGSTOP);
  int status = 0;
  ASSERT_EQ(waitpid(windowManager_, &status, WUNTRACED), windowManager_);
  ASSERT_TRUE(WIFSTOPPED(status));
}

void PrivateXServer::resumeWindowManager() {
  ASSERT_GT(windowManager_, 0) << "no window manager runs";
  kill(windowManager_, SIGCONT);
  int status = 0;
  ASSERT_EQ(waitpid(windowManager_, &status, WCONTINUED), windowManager_);
  ASSERT_TRUE(WIFCONTINUED(status));
}

}  // namespace quorvel::testing
