/*
 * Checks that a screenshot on the clipboard outlives the application that put it there, against a
 * small clipboard manager on a private X server. The manager runs its event loop on its own
 * thread: asked to save, it fetches the PNG from the current owner, becomes the owner and serves
 * the bytes to later requests. The test starts a helper program, waits for its end, then pastes
 * with xclip and compares the result with what the manager saved. The saved picture is shared
 * between the two threads under a mutex.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Support/X11/PrivateXServer.h"

extern char** environ;

namespace quorvel::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The 0 asks the server to create the atom if it does not exist yet. Without a reply the result is
// the none atom.
xcb_atom_t atom(xcb_connection_t* xcb, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(xcb, xcb_intern_atom(xcb, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t found = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return found;
}

// A clipboard manager as desktops run one: when an application that owns the clipboard ends, it asks
// the manager to save the clipboard (SAVE_TARGETS); the manager fetches the PNG, takes the clipboard
// over and serves it from then on.
class PngKeepingManager {
 public:
  explicit PngKeepingManager(const std::string& display)
      : xcb_(xcb_connect(display.c_str(), nullptr)),
        window_(xcb_generate_id(xcb_)),
        clipboard_(atom(xcb_, "CLIPBOARD")),
        manager_(atom(xcb_, "CLIPBOARD_MANAGER")),
        saveTargets_(atom(xcb_, "SAVE_TARGETS")),
        targets_(atom(xcb_, "TARGETS")),
        png_(atom(xcb_, "image/png")),
        saved_(atom(xcb_, "SAVED_PNG")) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(xcb_)).data;
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // The window is never shown; it exists to own selections and to receive the property in which
    // the fetched picture arrives.
    xcb_create_window(xcb_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    xcb_set_selection_owner(xcb_, window_, manager_, XCB_CURRENT_TIME);
    // A round trip: the manager is known to the server before the application that asks it starts.
    std::free(xcb_get_input_focus_reply(xcb_, xcb_get_input_focus(xcb_), nullptr));
    // Started last, when the window, the atoms and the ownership are in place, since the loop uses
    // them at once.
    thread_ = std::thread([this] { run(); });
  }

  ~PngKeepingManager() {
    // The order matters: the flag ends the loop, the join waits until the thread has left the
    // connection, and only then may it be closed.
    stopping_ = true;
    thread_.join();
    xcb_disconnect(xcb_);
  }

  std::optional<Bytes> saved() {
    // Returns a copy made under the lock; it has no value until a save has succeeded.
    const std::lock_guard lock(mutex_);
    return savedPng_;
  }

 private:
  xcb_generic_event_t* nextEvent() {
    // Polls instead of blocking, so the stop flag is noticed within about a millisecond. The
    // caller owns the event and must free it; null comes back only when stopping.
    while (!stopping_) {
      if (xcb_generic_event_t* event = xcb_poll_for_event(xcb_)) return event;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return nullptr;
  }

  void answer(const xcb_selection_request_event_t& request, xcb_atom_t property) {
    // Tells the requestor that its conversion is done. Callers write the data to the property
    // first, because the requestor reads it on this notice; a property of none means refusal.
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    xcb_send_event(xcb_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
    // Requests are buffered, so without the flush the requestor could wait for good; it also sends
    // the data written just before.
    xcb_flush(xcb_);
  }

  // Fetches the clipboard's PNG from its owner.
  std::optional<Bytes> fetchPng() {
    // Asks the owner to put the PNG into a property of this window, then waits for its notice.
    xcb_convert_selection(xcb_, window_, clipboard_, png_, saved_, XCB_CURRENT_TIME);
    xcb_flush(xcb_);
    while (xcb_generic_event_t* event = nextEvent()) {
      // The top bit marks events sent by another client, as this notice is, so it is masked off
      // before comparing.
      const bool notified = (event->response_type & 0x7F) == XCB_SELECTION_NOTIFY;
      const bool refused = notified && reinterpret_cast<xcb_selection_notify_event_t*>(event)->property == XCB_NONE;
      std::free(event);
      if (refused) return std::nullopt;
      // The owner's write to the property also raises a property event here, ahead of the notice,
      // and must be passed over.
      if (!notified) continue;
      // The 1 deletes the property once it is read to its end. The length is in units of four
      // bytes, so up to 4 MiB is fetched.
      xcb_get_property_reply_t* reply =
          xcb_get_property_reply(xcb_, xcb_get_property(xcb_, 1, window_, saved_, png_, 0, 1 << 20), nullptr);
      if (reply == nullptr) return std::nullopt;
      const auto* data = static_cast<const std::uint8_t*>(xcb_get_property_value(reply));
      Bytes bytes(data, data + xcb_get_property_value_length(reply));
      std::free(reply);
      return bytes;
    }
    return std::nullopt;
  }

  void run() {
    while (xcb_generic_event_t* event = nextEvent()) {
      if ((event->response_type & 0x7F) == XCB_SELECTION_REQUEST) {
        const auto request = *reinterpret_cast<xcb_selection_request_event_t*>(event);
        if (request.selection == manager_ && request.target == saveTargets_) {
          // Fetch, take over, answer, in that order. Taking the clipboard first would send the
          // request to this window itself, and answering first would let the application end
          // before its picture is fetched.
          std::optional<Bytes> png = fetchPng();
          {
            const std::lock_guard lock(mutex_);
            savedPng_ = png;
          }
          xcb_set_selection_owner(xcb_, window_, clipboard_, XCB_CURRENT_TIME);
          answer(request, request.property);
        } else if (request.selection == clipboard_ && request.target == targets_) {
          // A client asks for the targets to learn which formats it can get; format 32 fits the
          // atoms.
          const std::vector<xcb_atom_t> offered{targets_, png_};
          xcb_change_property(xcb_, XCB_PROP_MODE_REPLACE, request.requestor, request.property, XCB_ATOM_ATOM, 32,
                              static_cast<std::uint32_t>(offered.size()), offered.data());
          answer(request, request.property);
        } else if (request.selection == clipboard_ && request.target == png_ && saved()) {
          const Bytes png = *saved();
          xcb_change_property(xcb_, XCB_PROP_MODE_REPLACE, request.requestor, request.property, png_, 8,
                              static_cast<std::uint32_t>(png.size()), png.data());
          answer(request, request.property);
        } else {
          answer(request, XCB_NONE);
        }
      }
      std::free(event);
    }
  }

  // Declared first because members are initialised in this order, and the window and atoms below
  // need the connection.
  xcb_connection_t* xcb_;
  xcb_window_t window_;
  xcb_atom_t clipboard_, manager_, saveTargets_, targets_, png_, saved_;
  std::mutex mutex_;
  // Written by the event thread and read by the test, so guarded by the mutex above.
  std::optional<Bytes> savedPng_;
  // Set by the destructor while the event thread reads it.
  std::atomic<bool> stopping_ = false;
  std::thread thread_;
};

// Runs a program on the test's display to its end; its exit code, or -1.
int runOnDisplay(std::vector<std::string> arguments, const std::string& display, std::string* output = nullptr) {
  // These two come first, and inherited ones of the same name are left out below, so the program
  // sees one value for each.
  std::vector<std::string> variables{"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb"};
  for (char** each = environ; *each != nullptr; ++each) {
    const std::string_view variable(*each);
    if (!variable.starts_with("DISPLAY=") && !variable.starts_with("QT_QPA_PLATFORM="))
      variables.emplace_back(variable);
  }
  // Pointers are taken only after the strings are complete, since a growing vector would move them
  // and leave the pointers dangling.
  std::vector<char*> environment;
  for (std::string& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int pipe[2];
  if (::pipe(pipe) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output goes into the pipe; its errors still show in the test's own
  // output.
  posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipe[0]);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environment.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its copy of the write end, or the reading below would never see the end
  // of the output.
  close(pipe[1]);
  std::string read;
  char buffer[4096];
  // Reads to the end before waiting: a child with more output than the pipe holds would block, and
  // waiting for it first would never return.
  for (ssize_t count; spawned == 0 && (count = ::read(pipe[0], buffer, sizeof buffer)) > 0;) read.append(buffer, count);
  close(pipe[0]);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  if (output != nullptr) *output = read;
  // A program ended by a signal has no exit code and gives -1, as a failed start does.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ClipboardManager, KeepsTheScreenshotOfAnApplicationThatEnded) {
  const std::string& display = PrivateXServer::shared().display();
  PngKeepingManager manager(display);
  // Returns once the helper has ended, so from here on only the manager can supply the picture.
  ASSERT_EQ(runOnDisplay({QUORVEL_CLIPBOARD_QUIT_HELPER}, display), 0);
  const std::optional<Bytes> saved = manager.saved();
  ASSERT_TRUE(saved);

  std::string pasted;
  ASSERT_EQ(runOnDisplay({"xclip", "-selection", "clipboard", "-t", "image/png", "-o"}, display, &pasted), 0);
  EXPECT_EQ(pasted, std::string(saved->begin(), saved->end()));
  // 24 bytes reach through the signature, the first chunk's length and type, and the width and
  // height.
  ASSERT_GE(pasted.size(), 24U);
  EXPECT_EQ(pasted.substr(0, 4), "\x89PNG");
  // The width and height of the helper's picture in the header.
  EXPECT_EQ(pasted.substr(16, 8), std::string("\0\0\0\x28\0\0\0\x1E", 8));
}

}  // namespace
}  // namespace quorvel::testing
