/*
 * Runs LogindSleepInhibitor and IdleSleepAssertion against a fake logind on a private D-Bus
 * daemon. SystemBusAddress points the code under test at that daemon, and FakeLogind answers
 * Inhibit on a thread of its own, notes the arguments and keeps the reading end of a pipe whose
 * writing end goes to the caller. Polling the kept end tells whether the hold is still open. The
 * last two tests cover a bus that cannot be reached and one without logind, where there is no hold
 * but one log line.
 */
#include "QuorvelCore/Desktop/LogindSleepInhibitor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "QuorvelCore/Desktop/IdleSleepAssertion.h"
#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/Product/ProductIdentity.h"
#include "PrivateBus.h"
#include "Support/Patience.h"
#include "TemporaryFolder.h"

extern char** environ;

namespace quorvel {
namespace {

// Answers Inhibit on the private bus as logind does: with the writing end of a pipe, so that the test
// sees, on the reading end, when every copy of the hold has been closed.
class FakeLogind {
 public:
  struct Call {
    std::string what, who, why, mode;
    bool operator==(const Call&) const = default;
  };

  explicit FakeLogind(const std::string& address) {
    // The chain stops at the first failure and leaves ready_ false. Descriptor passing is asked
    // for before the start, because it is agreed on while connecting and the reply needs it. The
    // object is added before the name is requested, so whoever finds the name also finds the
    // method.
    ready_ = sd_bus_new(&bus_) >= 0 && sd_bus_set_address(bus_, address.c_str()) >= 0 &&
             sd_bus_set_bus_client(bus_, 1) >= 0 && sd_bus_negotiate_fds(bus_, 1) >= 0 && sd_bus_start(bus_) >= 0 &&
             sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                      vtable, this) >= 0 &&
             sd_bus_request_name(bus_, "org.freedesktop.login1", 0) >= 0;
    // Started last, since an sd_bus connection must not be used by two threads at once; from here
    // on it belongs to serve() until the destructor has joined the thread.
    if (ready_) loop_ = std::thread([this] { serve(); });
  }
  ~FakeLogind() {
    // The thread has to end before the bus and the pipe ends are released, because serve() uses
    // the one and inhibit() adds to the other.
    stop_ = true;
    if (loop_.joinable()) loop_.join();
    sd_bus_flush_close_unref(bus_);
    for (const int end : holds_) ::close(end);
  }

  bool ready() const { return ready_; }
  std::vector<Call> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  // Whether some process still has the hold open; waits up to `waitMilliseconds` for the last copy to be
  // closed, which the bus daemon and this fake close in their own time.
  bool holdIsOpen(std::size_t index, int waitMilliseconds) const {
    std::lock_guard lock(mutex_);
    // When the last writing end closes, poll reports a hang-up, which it does whatever events were
    // asked for. A result of 0 means the time ran out without one, so the hold is still open.
    pollfd end{holds_.at(index), POLLIN, 0};
    return ::poll(&end, 1, waitMilliseconds) == 0;
  }

 private:
  static int inhibit(sd_bus_message* message, void* self, sd_bus_error*) {
    auto& logind = *static_cast<FakeLogind*>(self);
    const char *what, *who, *why, *mode;
    // The strings read here belong to the message; storing them in a Call copies them before it
    // goes away.
    int result = sd_bus_message_read(message, "ssss", &what, &who, &why, &mode);
    // sd-bus turns a negative errno from a handler into an error reply to the caller.
    if (result < 0) return result;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return -errno;
    {
      // Noted before the reply is sent, so the caller finds its call in calls() as soon as Inhibit
      // has returned. The lock is needed because the test reads from another thread.
      std::lock_guard lock(logind.mutex_);
      logind.calls_.push_back({what, who, why, mode});
      logind.holds_.push_back(ends[0]);
    }
    // The reply takes a duplicate of the descriptor, so the one here must be closed as well; left
    // open, it would keep the pipe from ever reporting the end of the hold.
    result = sd_bus_reply_method_return(message, "h", ends[1]);
    ::close(ends[1]);
    return result;
  }

  void serve() {
    while (!stop_) {
      // A positive result means there may be more to process, so waiting comes only when the queue
      // is empty. The wait is in microseconds: at most 50 ms pass before stop_ is looked at again.
      if (sd_bus_process(bus_, nullptr) > 0) continue;
      sd_bus_wait(bus_, 50'000);
    }
  }

  static const sd_bus_vtable vtable[];

  sd_bus* bus_ = nullptr;
  bool ready_ = false;
  std::atomic<bool> stop_ = false;
  std::thread loop_;
  // Guards calls_ and holds_, which the bus thread fills and the test reads; mutable so that the
  // const readers can lock it.
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
  std::vector<int> holds_;
};

const sd_bus_vtable FakeLogind::vtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Inhibit", "ssss", "h", &FakeLogind::inhibit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

// The fake logind on a private bus that stands in as the system bus for the test's length.
class LogindSleepInhibitorOnABus : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    logind.emplace(bus.address());
    ASSERT_TRUE(logind->ready());
    systemBus.emplace(bus.address());
  }

  // Members go in reverse order: the old bus address comes back first, then the fake leaves the
  // bus, then the daemon ends, and the folder with its configuration goes last.
  testing::TemporaryFolder folder;
  PrivateBus bus{folder.path()};
  std::optional<FakeLogind> logind;
  std::optional<SystemBusAddress> systemBus;
};

TEST_F(LogindSleepInhibitorOnABus, HoldsAnIdleSleepInhibitorUntilItsDescriptorIsClosed) {
  LogindSleepInhibitor inhibitor("Quorvel");
  const auto hold = inhibitor.inhibit("Quorvel screenshot series");
  ASSERT_TRUE(hold);
  const FakeLogind::Call expected{"idle:sleep", "Quorvel", "Quorvel screenshot series", "block"};
  EXPECT_EQ(logind->calls(), std::vector{expected});
  // This shows both that the descriptor is open and that it closes on exec, so a program started
  // meanwhile does not inherit the hold and prolong it.
  EXPECT_EQ(::fcntl(static_cast<int>(*hold), F_GETFD), FD_CLOEXEC);
  EXPECT_TRUE(logind->holdIsOpen(0, 0));

  inhibitor.release(*hold);
  EXPECT_FALSE(logind->holdIsOpen(0, testing::patienceMs)) << "the hold was never let go";
}

TEST_F(LogindSleepInhibitorOnABus, TheDefaultHolderGoesToLogindUnderTheProductName) {
  {
    IdleSleepAssertion assertion("series");
    EXPECT_TRUE(assertion.isHeld());
    ASSERT_EQ(logind->calls().size(), 1u);
    EXPECT_EQ(logind->calls()[0].who, ProductIdentity::current().name);
    EXPECT_TRUE(logind->holdIsOpen(0, 0));
  }
  EXPECT_FALSE(logind->holdIsOpen(0, testing::patienceMs)) << "the hold was never let go";
}

TEST(LogindSleepInhibitor, WithoutASystemBusThereIsNoHoldAndALogLine) {
  testing::TemporaryFolder folder;
  // Nothing exists at this path, so connecting fails with ENOENT, whose text ends the expected log
  // line.
  SystemBusAddress systemBus("unix:path=" + (folder / "no-bus").string());
  QuorvelCore::LogCapture log;

  IdleSleepAssertion assertion("Quorvel screenshot series");
  EXPECT_FALSE(assertion.isHeld());
  const auto messages = log.messages("QuorvelCore");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(
      messages[0],
      "no system bus, so idle sleep is not held off for \"Quorvel screenshot series\": No such file or directory");
}

TEST(LogindSleepInhibitor, ABusWithoutLogindGivesNoHold) {
  testing::TemporaryFolder folder;
  PrivateBus bus(folder.path());
  ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
  SystemBusAddress systemBus(bus.address());
  QuorvelCore::LogCapture log;

  LogindSleepInhibitor inhibitor("Quorvel");
  // The daemon runs but nobody owns logind's name, so the daemon itself answers with
  // ServiceUnknown.
  EXPECT_EQ(inhibitor.inhibit("series"), std::nullopt);
  ASSERT_EQ(log.messages("QuorvelCore").size(), 1u);
  EXPECT_NE(log.messages("QuorvelCore")[0].find("org.freedesktop.DBus.Error.ServiceUnknown"), std::string::npos);
}

}  // namespace
}  // namespace quorvel
