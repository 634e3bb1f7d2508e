#include <gtest/gtest.h>
#include <stdlib.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CaptureBar/Shots/ShotsFolderLocating.h"
#include "EventLoopWaits.h"
#include "ProductServices/Export/LiveExportFolders.h"
#include "ProductServices/Export/LiveExportRevealer.h"
#include "ProductServices/Files/UserFolders.h"
#include "ProductServices/Sharing/LiveExportSharePresenter.h"
#include "ProductServices/Sharing/LiveMarkupSharePresenter.h"
#include "QuorvelCore/Concurrency/MainExecutor.h"
#include "QuorvelCore/PrivateBus.h"
#include "QuorvelCore/Product/NumberLocale.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Support/Patience.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// The desktop portal's OpenURI on a private bus, recording each OpenFile: the parent window, the file the
// descriptor leads to and the "ask" option.
class FakePortal {
 public:
  struct Call {
    std::string parentWindow;
    fs::path file;
    bool ask = false;
    bool operator==(const Call&) const = default;
  };

  explicit FakePortal(const std::string& address) {
    // Passing of descriptors is negotiated before the start, as OpenFile receives one. The name is
    // requested last, so that whoever finds the portal by name also finds its object.
    ready_ = sd_bus_new(&bus_) >= 0 && sd_bus_set_address(bus_, address.c_str()) >= 0 &&
             sd_bus_set_bus_client(bus_, 1) >= 0 && sd_bus_negotiate_fds(bus_, 1) >= 0 && sd_bus_start(bus_) >= 0 &&
             sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/portal/desktop",
                                      "org.freedesktop.portal.OpenURI", vtable, this) >= 0 &&
             sd_bus_request_name(bus_, "org.freedesktop.portal.Desktop", 0) >= 0;
    // From here on the connection belongs to this thread, and openFile runs on it from within
    // sd_bus_process.
    if (ready_)
      loop_ = std::thread([this] {
        while (!stop_) {
          if (sd_bus_process(bus_, nullptr) > 0) continue;
          // Waits at most 20 ms, so that the loop soon sees stop_.
          sd_bus_wait(bus_, 20'000);
        }
      });
  }
  ~FakePortal() {
    // The thread must have ended before the connection it uses is released. It was never started
    // if the setup failed, hence the joinable check.
    stop_ = true;
    if (loop_.joinable()) loop_.join();
    sd_bus_flush_close_unref(bus_);
  }

  bool ready() const { return ready_; }
  // The calls once the first came.
  std::vector<Call> calls() {
    std::unique_lock lock(mutex_);
    EXPECT_TRUE(called_.wait_for(lock, testing::patience, [this] { return !calls_.empty(); }))
        << "the portal was never asked: it hung";
    // Returns a copy made under the lock, since the bus thread may still append.
    return calls_;
  }

 private:
  static int openFile(sd_bus_message* message, void* self, sd_bus_error*) {
    auto& portal = *static_cast<FakePortal*>(self);
    const char* parent = nullptr;
    int descriptor = -1;
    // The message keeps ownership of the descriptor, so it is not closed here.
    if (sd_bus_message_read(message, "sh", &parent, &descriptor) < 0) return -EINVAL;
    // The link in /proc names the file behind the descriptor, which lets a test compare paths
    // although no path was sent.
    Call call{parent, fs::read_symlink("/proc/self/fd/" + std::to_string(descriptor)), false};
    if (sd_bus_message_enter_container(message, SD_BUS_TYPE_ARRAY, "{sv}") < 0) return -EINVAL;
    // Entering gives 0 at the end of the array, which ends the loop. Each entry must be read in
    // full and left again before the next can be entered.
    while (sd_bus_message_enter_container(message, SD_BUS_TYPE_DICT_ENTRY, "sv") > 0) {
      const char* key = nullptr;
      if (sd_bus_message_read(message, "s", &key) < 0) return -EINVAL;
      int ask = 0;
      // An option other than "ask", or an "ask" that is not a boolean, falls through to the skip,
      // so that the read position still ends up behind the value.
      if (std::string(key) == "ask" && sd_bus_message_read(message, "v", "b", &ask) >= 0) {
        call.ask = ask != 0;
      } else if (sd_bus_message_skip(message, "v") < 0) {
        return -EINVAL;
      }
      sd_bus_message_exit_container(message);
    }
    {
      const std::lock_guard lock(portal.mutex_);
      portal.calls_.push_back(std::move(call));
    }
    // The lock is released before the notification, so the woken test does not run straight into a
    // held mutex.
    portal.called_.notify_all();
    // The caller gets a fixed request path as its reply; no Response signal follows.
    return sd_bus_reply_method_return(message, "o", "/org/freedesktop/portal/desktop/request/1_1/t");
  }

  static const sd_bus_vtable vtable[];

  sd_bus* bus_ = nullptr;
  bool ready_ = false;
  std::atomic<bool> stop_ = false;
  std::thread loop_;
  std::mutex mutex_;
  std::condition_variable called_;
  std::vector<Call> calls_;
};

const sd_bus_vtable FakePortal::vtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("OpenFile", "sha{sv}", "o", &FakePortal::openFile, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

// Sets the session bus address for as long as it lives and then restores the former state. The old
// text is copied before setenv can invalidate it. An empty old_ means that the variable was not
// set, and it is then removed again instead of being set to an empty text.
class ShareSessionBus {
 public:
  explicit ShareSessionBus(const std::string& address) {
    if (const char* old = ::getenv(name)) old_ = old;
    ::setenv(name, address.c_str(), 1);
  }
  ~ShareSessionBus() {
    if (old_) {
      ::setenv(name, old_->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }

 private:
  static constexpr const char* name = "DBUS_SESSION_BUS_ADDRESS";
  std::optional<std::string> old_;
};

// The offscreen application that the anchors' windows need, the main executor that failures are told on,
// and a file to share.
class LiveSharePresenterTest : public ::testing::Test {
 protected:
  LiveSharePresenterTest() {
    NumberLocale::useC();
    testing::writeFile(movie, "mp4");
  }

  // A shown window whose child is the share anchor.
  std::shared_ptr<PanelWindow> shownAnchor() {
    // The window owns the anchor as its child, so the raw pointer held by the panel's closure is
    // valid as long as the window is.
    auto* anchor = new QWidget(&window);
    window.show();
    auto panel = std::make_shared<PanelWindow>();
    panel->show(nullptr, [anchor] { return anchor; });
    return panel;
  }

  // QApplication keeps a reference to the argument count and uses the argument array all its life,
  // so both are static.
  static int& argumentCount() {
    static int count = 1;
    return count;
  }
  static char** arguments() {
    static char name[] = "ProductServicesTests";
    static char* values[] = {name, nullptr};
    return values;
  }

  // Members are made in this order: the platform must be chosen before the application starts, and
  // the application must exist before the window. Destruction runs the other way, so the window
  // goes first.
  const bool offscreen = ::setenv("QT_QPA_PLATFORM", "offscreen", 1) == 0;
  QApplication application{argumentCount(), arguments()};
  MainExecutor main;
  const testing::TemporaryFolder folder;
  // The space, dollar sign and parentheses would trip a shell command or a carelessly built URI; a
  // descriptor carries the file regardless of its name.
  const fs::path movie = folder / "Clip $(x).mp4";
  QWidget window;
};

TEST_F(LiveSharePresenterTest, OnlyAnAnchorInAShownWindowOffersTheFileToThePortalAsADescriptor) {
  const PrivateBus bus(folder.path());
  ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
  FakePortal portal(bus.address());
  ASSERT_TRUE(portal.ready());
  const ShareSessionBus sessionBus(bus.address());
  const fs::path picture = folder / "Screenshot 1.png";
  testing::writeFile(picture, "png");

  auto* button = new QWidget(&window);
  const auto markupWindow = std::make_shared<PanelWindow>();
  LiveMarkupSharePresenter markup(main, markupWindow);
  // The first share finds no anchor, the second an anchor whose window is still hidden. Both use
  // the picture, so either one reaching the portal would show up in the list as a file other than
  // the movie.
  markup.share(picture, nullptr);
  markupWindow->show(nullptr, [button] { return button; });
  markup.share(picture, nullptr);
  window.show();
  LiveExportSharePresenter exporting(main, shownAnchor());
  exporting.share(movie, nullptr);
  EXPECT_EQ(portal.calls(), (std::vector<FakePortal::Call>{FakePortal::Call{"", movie, true}}))
      << "no anchor, and an anchor in a hidden window, offer nothing";
}

TEST_F(LiveSharePresenterTest, AShareThatNoPortalTakesIsToldOnTheMainThread) {
  const PrivateBus bus(folder.path());
  ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
  const std::shared_ptr<PanelWindow> anchor = shownAnchor();
  LiveExportSharePresenter exporting(main, anchor);
  LiveMarkupSharePresenter markup(main, anchor);
  struct Case {
    const char* name;
    std::string address;
  };
  const std::vector<Case> cases{
      {"a session bus without a portal", bus.address()},
      {"no session bus", "unix:path=" + (folder / "no bus").string()},
  };
  for (const Case& c : cases) {
    const ShareSessionBus sessionBus(c.address);
    std::vector<std::thread::id> told;
    // Notes the thread on which each failure is told. Both presenters share once, so two entries
    // are awaited, and both must carry the id of the test's own thread.
    const auto failed = [&told] { told.push_back(std::this_thread::get_id()); };
    exporting.share(movie, failed);
    markup.share(movie, failed);
    // The failures arrive only while events are processed; simply blocking this thread would keep
    // them from being delivered.
    ASSERT_TRUE(testing::processEventsUntil([&] { return told.size() == 2; })) << c.name;
    EXPECT_EQ(told, std::vector(2, std::this_thread::get_id())) << c.name;
  }
}

// Nothing shows what it is asked to.
class RecordingFileRevealer final : public LibraryFileRevealing {
 public:
  void revealInFileViewer(const std::vector<fs::path>& files, std::function<void()> failed) override {
    revealed.push_back(files);
    // Reports failure each time, so that a test can see whether the caller's callback was passed
    // along.
    if (failed) failed();
  }
  // Keeps one inner list per call, so two files revealed together differ from two files revealed
  // one by one.
  std::vector<std::vector<fs::path>> revealed;
};

class FixedShotsFolder final : public ShotsFolderLocating {
 public:
  // A path that does not exist, so a folder created by mere asking would be noticed.
  fs::path shotsFolder() const override { return "/nowhere/Pictures/Quorvel"; }
};

TEST(LiveExportFilesTest, ExportsAreRevealedOneByOneAndFindTheirFoldersWithoutMakingThem) {
  const auto files = std::make_shared<RecordingFileRevealer>();
  LiveExportRevealer revealer(files);
  int failures = 0;
  revealer.reveal("/V/Clip.mp4", [&failures] { ++failures; });
  EXPECT_EQ(files->revealed, (std::vector<std::vector<fs::path>>{{"/V/Clip.mp4"}}));
  EXPECT_EQ(failures, 1) << "the caller hears that nothing showed the file";

  const LiveExportFolders folders(std::make_shared<FixedShotsFolder>());
  // GIFs go to the folder of the shots, movies to the user's movies folder.
  EXPECT_EQ(folders.folder(ExportKind{ExportGIFOptions{}}), "/nowhere/Pictures/Quorvel");
  EXPECT_EQ(folders.folder(ExportKind{ExportMovieOptions{}}), UserFolders::movies());
  EXPECT_FALSE(fs::exists("/nowhere"));
}

}  // namespace
}  // namespace quorvel
