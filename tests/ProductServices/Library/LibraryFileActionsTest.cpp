#include <gtest/gtest.h>
#include <stdlib.h>
#include <systemd/sd-bus.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ProductServices/Library/LiveLibraryRevealer.h"
#include "ProductServices/Library/LiveLibraryTextSaver.h"
#include "ProductServices/Library/LiveLibraryTrash.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/RunTask.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/PrivateBus.h"
#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Support/Eventually.h"
#include "Support/TaskEnd.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryFolder;
using testing::writeFile;

// A Trash that refuses with a chosen errno, or takes the item away; it counts its calls.
class RefusingTrash final : public FileTrashing {
 public:
  // 0 means the item is really removed; another value is the errno that every call refuses with.
  explicit RefusingTrash(int error) : error_(error) {}
  Expected<std::optional<fs::path>, TrashError> trash(const fs::path& item) const override {
    ++calls;
    // A refusal leaves the item on disk, so the caller of a refused move still has its file.
    if (error_ != 0) return unexpected(TrashError{error_, item});
    fs::remove(item);
    // Success without a path: the item is gone and there is no place in a trash to report.
    return std::nullopt;
  }

  // Mutable because trash() is const, atomic because the call may run on another thread than the
  // test that reads the count.
  mutable std::atomic<int> calls = 0;

 private:
  int error_;
};

// Runs one move on an executor of its own and waits for its end, so the references the lambda
// holds to trash and file stay valid for the whole task.
Expected<void, LibraryTrashError> moveToTrash(const std::shared_ptr<RefusingTrash>& refusing, const fs::path& file) {
  SerialExecutor caller("trash test");
  LiveLibraryTrash trash(refusing);
  return testing::endedWith(spawn(caller, [&]() { return trash.moveToTrash(file); }), "moving to the trash");
}

TEST(LiveLibraryTrashTest, RefusalsAreClassifiedAndLoggedAMissingFileSilentlyWithoutTheTrash) {
  const TemporaryFolder folder;
  const fs::path file = folder / "Screenshot.png";
  struct Case {
    int error;
    Expected<void, LibraryTrashError> expected;
  };
  // EACCES and EROFS both become notPermitted, while EXDEV keeps its number inside failed.
  const Case cases[] = {
      {0, {}},
      {EACCES, unexpected(LibraryTrashError::notPermitted())},
      {EROFS, unexpected(LibraryTrashError::notPermitted())},
      {EXDEV, unexpected(LibraryTrashError::failed(EXDEV))},
  };
  for (const Case& c : cases) {
    // Written anew each round, because the round with error 0 takes the file away.
    writeFile(file, "png");
    // A fresh capture per round, so the count below holds this round's messages alone: none for a
    // success, one for a refusal.
    const QuorvelCore::LogCapture log;
    EXPECT_EQ(moveToTrash(std::make_shared<RefusingTrash>(c.error), file), c.expected) << c.error;
    EXPECT_EQ(log.messages("ProductServices").size(), c.error == 0 ? 0u : 1u) << c.error;
  }
  // The last round was a refusal, so the file is still there and has to go before the missing
  // case.
  fs::remove(file);
  const QuorvelCore::LogCapture log;
  // This trash would report success if it were asked, so the missing error and the count of 0 show
  // that the absence is noticed before the trash is called.
  const auto trash = std::make_shared<RefusingTrash>(0);
  EXPECT_EQ(moveToTrash(trash, file), unexpected(LibraryTrashError::missing()));
  EXPECT_EQ(trash->calls, 0);
  EXPECT_TRUE(log.messages("ProductServices").empty());
}

// Saves with a dialog that answers at once with the chosen path, or with nullopt for a cancelled
// one. It also checks, on every outcome, that the dialog was asked exactly once and with the plain
// title as its suggestion.
LibraryTextSaveOutcome save(const std::string& text, std::optional<fs::path> chosen) {
  ManualExecutor main;
  std::vector<std::string> suggested;
  LiveLibraryTextSaver saver([&](std::string name) -> Task<std::optional<fs::path>> {
    suggested.push_back(name);
    co_return chosen;
  });
  // The dereference needs the save to have finished by the time the executor is idle, which holds
  // because the dialog never suspends for long.
  const auto outcome = *runUntilIdle(main, [&] { return saver.save(text, "Transcript"); });
  EXPECT_EQ(suggested, std::vector<std::string>{"Transcript"});
  return outcome;
}

TEST(LiveLibraryTextSaverTest, WritesTheTextsUtf8BytesWhereThePersonChose) {
  const TemporaryFolder folder;
  // Both cases go to the same path, so the second also replaces an existing file: first zero
  // bytes, then six, as the é takes two.
  const std::pair<std::string, std::string> cases[] = {{"", ""}, {"caf\xC3\xA9\n", "caf\xC3\xA9\n"}};
  for (const auto& [text, bytes] : cases) {
    EXPECT_EQ(save(text, folder / "Transcript.txt"), LibraryTextSaveOutcome::saved);
    EXPECT_EQ(testing::readFile(folder / "Transcript.txt"), bytes);
  }
}

TEST(LiveLibraryTextSaverTest, ACancelledDialogWritesNothingAndAFailedWriteIsReported) {
  const TemporaryFolder folder;
  EXPECT_EQ(save("text", std::nullopt), LibraryTextSaveOutcome::cancelled);
  EXPECT_TRUE(fs::is_empty(folder.path()));
  // The parent folder does not exist; the empty folder checked next shows that it was not created
  // on the way.
  EXPECT_EQ(save("text", folder / "missing" / "Transcript.txt"), LibraryTextSaveOutcome::failed);
  EXPECT_TRUE(fs::is_empty(folder.path()));

  // A folder already holds the chosen name: the save has to fail and leave that folder standing.
  fs::create_directory(folder / "Taken.txt");
  EXPECT_EQ(save("text", folder / "Taken.txt"), LibraryTextSaveOutcome::failed);
  EXPECT_TRUE(fs::is_directory(folder / "Taken.txt"));
}

// A file manager on a private bus that records what it was asked to show.
class FakeFileManager {
 public:
  explicit FakeFileManager(const std::string& address) {
    // The chain stops at the first step that fails and leaves ready_ false. The name is requested
    // last, so whoever finds the name on the bus also finds the object behind it.
    ready_ = sd_bus_new(&bus_) >= 0 && sd_bus_set_address(bus_, address.c_str()) >= 0 &&
             sd_bus_set_bus_client(bus_, 1) >= 0 && sd_bus_start(bus_) >= 0 &&
             sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
                                      vtable, this) >= 0 &&
             sd_bus_request_name(bus_, "org.freedesktop.FileManager1", 0) >= 0;
    // From here until the destructor joins it, this thread alone touches bus_, since an sd_bus
    // connection may not be used from two threads at once.
    if (ready_)
      loop_ = std::thread([this] {
        while (!stop_) {
          // A positive result means something was processed and more may be queued, so it goes
          // round again without waiting.
          if (sd_bus_process(bus_, nullptr) > 0) continue;
          // The timeout is in microseconds: 20 ms bounds how long the destructor waits for the
          // loop to see stop_.
          sd_bus_wait(bus_, 20'000);
        }
      });
  }
  ~FakeFileManager() {
    // The loop has to be stopped and joined before the connection is closed under it. When setup
    // failed there is no thread to join.
    stop_ = true;
    if (loop_.joinable()) loop_.join();
    sd_bus_flush_close_unref(bus_);
  }

  bool ready() const { return ready_; }
  // The calls once the first came.
  std::vector<std::vector<std::string>> calls() {
    std::unique_lock lock(mutex_);
    // The predicate covers a call that arrived before the wait began; the copy returned below is
    // made under the same lock.
    EXPECT_TRUE(called_.wait_for(lock, testing::patience, [this] { return !calls_.empty(); }))
        << "the file manager was never asked: it hung";
    return calls_;
  }

 private:
  // Called by sd-bus on the loop thread; self is the pointer registered with the vtable.
  static int showItems(sd_bus_message* message, void* self, sd_bus_error*) {
    auto& manager = *static_cast<FakeFileManager*>(self);
    char** uris = nullptr;
    const char* startup = nullptr;
    // The array and each string in it belong to the caller afterwards, hence the frees in and
    // after the loop.
    int result = sd_bus_message_read_strv(message, &uris);
    if (result < 0) return result;
    std::vector<std::string> call;
    for (char** uri = uris; uri != nullptr && *uri != nullptr; ++uri) {
      call.emplace_back(*uri);
      ::free(*uri);
    }
    ::free(uris);
    // Arguments are read in signature order, so this string follows the array. It points into the
    // message and must not be freed.
    result = sd_bus_message_read(message, "s", &startup);
    if (result < 0) return result;
    {
      // Held for the push alone, so a waiting calls() can take the mutex as soon as it is
      // notified.
      const std::lock_guard lock(manager.mutex_);
      manager.calls_.push_back(std::move(call));
    }
    manager.called_.notify_all();
    return sd_bus_reply_method_return(message, "");
  }

  static const sd_bus_vtable vtable[];

  sd_bus* bus_ = nullptr;
  bool ready_ = false;
  std::atomic<bool> stop_ = false;
  std::thread loop_;
  std::mutex mutex_;
  std::condition_variable called_;
  std::vector<std::vector<std::string>> calls_;
};

// "ass" is an array of strings, the URIs, followed by one string. Without the unprivileged flag
// sd-bus would check the caller's privileges before letting the call in.
const sd_bus_vtable FakeFileManager::vtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("ShowItems", "ass", "", &FakeFileManager::showItems, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

// Replaces the session bus address for its scope, then restores the old value, or removes the
// variable if there was none.
class SessionBusAddress {
 public:
  explicit SessionBusAddress(const std::string& address) {
    // Copied at once, because the pointer from getenv may not outlive the setenv that follows.
    if (const char* old = ::getenv(name)) old_ = old;
    ::setenv(name, address.c_str(), 1);
  }
  ~SessionBusAddress() {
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

TEST(LiveLibraryRevealerTest, TheFileManagerGetsTheFilesAsUrisInOrder) {
  const TemporaryFolder folder;
  // Declared before the manager and after the folder, so on the way out the manager disconnects
  // first, then the bus ends, then its folder goes.
  const PrivateBus bus(folder.path());
  ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
  FakeFileManager manager(bus.address());
  ASSERT_TRUE(manager.ready());
  const SessionBusAddress sessionBus(bus.address());
  ManualExecutor main;
  int opened = 0;
  int failures = 0;
  LiveLibraryRevealer revealer(main, [&](const fs::path&) {
    ++opened;
    return true;
  });
  // An empty list asks for nothing: the manager is expected to have seen a single call, the one
  // for the next line.
  revealer.revealInFileViewer({}, [&] { ++failures; });
  // The name is encoded byte by byte: the space becomes %20, é its two bytes %C3%A9, and the lone
  // byte FF, which is not valid UTF-8, %FF, while the slashes stay.
  revealer.revealInFileViewer({"/L/b c.png", "/L/Series 1", "/L/caf\xC3\xA9;$(x)\xFF.mov"}, [&] { ++failures; });
  EXPECT_EQ(manager.calls(), (std::vector<std::vector<std::string>>{{"file:///L/b%20c.png", "file:///L/Series%201",
                                                                     "file:///L/caf%C3%A9%3B%24%28x%29%FF.mov"}}));
  // Lets anything posted to the main executor run, so that a fallback or failure waiting there
  // would be counted.
  main.runUntilIdle();
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(failures, 0);
}

TEST(LiveLibraryRevealerTest, WithoutAFileManagerTheFirstFilesFolderIsOpenedAndOnlyWhenThatFailsTooSoIsTheCaller) {
  const TemporaryFolder folder;
  // Nothing listens at this path, so connecting to the bus fails and the fallback has to take
  // over.
  const SessionBusAddress sessionBus("unix:path=" + (folder / "no-bus").string());
  for (const bool folderOpens : {true, false}) {
    ManualExecutor main;
    std::vector<fs::path> opened;
    int failures = 0;
    // Its answer decides the round: true ends the matter, false has to reach the caller's failure
    // callback once.
    LiveLibraryRevealer revealer(main, [&](const fs::path& shown) {
      opened.push_back(shown);
      return folderOpens;
    });
    revealer.revealInFileViewer({"/L/Pictures/a.png", "/M/b.png"}, [&] { ++failures; });
    // Opening the folder comes to the main executor once the bus failed.
    ASSERT_TRUE(testing::eventually([&] { return main.pendingCount() > 0; })) << "nothing came back: it hung";
    main.runUntilIdle();
    // Only the parent of the first file is opened; /M, the second file's folder, is not.
    EXPECT_EQ(opened, std::vector<fs::path>{"/L/Pictures"});
    EXPECT_EQ(failures, folderOpens ? 0 : 1) << folderOpens;
  }
}

}  // namespace
}  // namespace quorvel
