/*
 * Runs the series interruptions against a private message bus, with one peer playing logind and
 * another forging its signals. Each peer sends sleep and session signals, and the tests read the
 * resulting events from the streams in order. The logind peer has to answer calls on a second
 * thread while the service is built; after that the signals are sent from the test thread. The
 * tests also cover one stream ending before the other, the service ending, and a bus that cannot
 * be reached.
 */
#include "ProductServices/Series/LiveSeriesInterruptions.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <systemd/sd-bus.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/PrivateBus.h"
#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Waits.h"

namespace quorvel {
namespace {

constexpr const char* sessionPath = "/org/freedesktop/login1/session/_31";

// One connection to the private bus: logind when it owns logind's name, a forger otherwise.
class BusPeer {
 public:
  BusPeer(const std::string& address, bool ownsLogindName) {
    // The steps are chained, so the first failure skips the rest and leaves ready_ false. Marking
    // the connection as a bus client makes it say hello to the bus on start, which gives it its
    // unique name.
    ready_ = sd_bus_new(&bus_) >= 0 && sd_bus_set_address(bus_, address.c_str()) >= 0 &&
             sd_bus_set_bus_client(bus_, 1) >= 0 && sd_bus_start(bus_) >= 0;
    if (ready_ && ownsLogindName) {
      // The object is added before the name is requested, so a caller that finds the name owned
      // also finds the method.
      ready_ = sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                        vtable, nullptr) >= 0 &&
               sd_bus_request_name(bus_, "org.freedesktop.login1", 0) >= 0;
    }
  }
  ~BusPeer() { sd_bus_flush_close_unref(bus_); }

  bool ready() const { return ready_; }

  // Answers calls while `work` runs on this thread.
  void serveWhile(const std::function<void()>& work) {
    // The flag is atomic because this thread sets it while the loop thread reads it. The loop uses
    // bus_ until the join, and a bus connection is not made for two threads at once, so `work`
    // must not send through this peer.
    std::atomic<bool> done = false;
    std::thread loop([&] {
      while (!done) {
        if (sd_bus_process(bus_, nullptr) > 0) continue;
        // The wait is in microseconds: the loop looks at `done` again after 20 ms at the latest,
        // even when no message arrives.
        sd_bus_wait(bus_, 20'000);
      }
    });
    work();
    done = true;
    loop.join();
  }

  void sleep(bool sleeping) {
    sd_bus_emit_signal(bus_, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", "b",
                       sleeping ? 1 : 0);
    // Emitting may only queue the signal. Flushing pushes it out before the next peer sends, which
    // keeps the order of the test's calls.
    sd_bus_flush(bus_);
  }

  // A signal sent straight to every other connection, which no match rule at the bus stops.
  void sleepToEveryone() {
    sd_bus_message* reply = nullptr;
    if (sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames",
                           nullptr, &reply, "") < 0)
      return;
    const char* own = nullptr;
    sd_bus_get_unique_name(bus_, &own);
    std::vector<std::string> names;
    if (sd_bus_message_enter_container(reply, SD_BUS_TYPE_ARRAY, "s") >= 0) {
      const char* name = nullptr;
      while (sd_bus_message_read(reply, "s", &name) > 0) {
        // Unique names begin with a colon. Skipping the well-known ones spares their owners a
        // second copy, and the sender leaves itself out. The text belongs to the reply, so it is
        // copied before the reply is released.
        if (name[0] == ':' && std::string_view(name) != own) names.emplace_back(name);
      }
    }
    sd_bus_message_unref(reply);
    for (const std::string& name : names) {
      sd_bus_message* signal = nullptr;
      if (sd_bus_message_new_signal(bus_, &signal, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                    "PrepareForSleep") < 0)
        continue;
      if (sd_bus_message_set_destination(signal, name.c_str()) >= 0 && sd_bus_message_append(signal, "b", 1) >= 0) {
        sd_bus_send(bus_, signal, nullptr);
      }
      sd_bus_message_unref(signal);
    }
    sd_bus_flush(bus_);
  }

  void sessionActive(bool active) {
    // The arguments are the interface, a dictionary of 2 entries given as name, type and value,
    // and an empty list of invalidated names. "Remote" comes first, so a reader has to look past
    // the first entry to find "Active".
    sd_bus_emit_signal(bus_, sessionPath, "org.freedesktop.DBus.Properties", "PropertiesChanged", "sa{sv}as",
                       "org.freedesktop.login1.Session", 2, "Remote", "b", 0, "Active", "b", active ? 1 : 0, 0);
    sd_bus_flush(bus_);
  }

 private:
  // Any process id gets the same session, the one whose changes sessionActive announces.
  static int sessionByPid(sd_bus_message* message, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(message, "o", sessionPath);
  }

  static const sd_bus_vtable vtable[];

  sd_bus* bus_ = nullptr;
  bool ready_ = false;
};

const sd_bus_vtable BusPeer::vtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetSessionByPID", "u", "o", &BusPeer::sessionByPid, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

using Interruptions = AsyncStream<SeriesInterruption>;

// The next interruption, waited for on a thread of its own; nothing when the stream ended.
std::optional<SeriesInterruption> next(SerialExecutor& executor, Interruptions& stream) {
  return testing::nextOf(executor, stream, "the wait for an interruption");
}

TEST(LiveSeriesInterruptionsTest, EveryStreamHearsLogindAndNoForger) {
  const testing::TemporaryFolder folder;
  const PrivateBus bus(folder.path());
  ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
  BusPeer logind(bus.address(), true);
  BusPeer forger(bus.address(), false);
  ASSERT_TRUE(logind.ready() && forger.ready());
  const SystemBusAddress systemBus(bus.address());
  std::optional<LiveSeriesInterruptions> interruptions;
  // Built while logind answers on the other thread, so a session lookup that blocks in the
  // constructor gets its reply.
  logind.serveWhile([&] { interruptions.emplace(); });

  SerialExecutor executor("interruptions test");
  std::optional<Interruptions> first = interruptions->events();
  Interruptions second = interruptions->events();
  // The forged sleeps go first: if one were believed, the first event read would be
  // computerWillSleep and not userSwitched. Waking up and becoming active must give no event, so
  // each stream holds just two.
  forger.sleep(true);
  forger.sleepToEveryone();
  logind.sleep(false);
  logind.sessionActive(true);
  logind.sessionActive(false);
  logind.sleep(true);
  // Both streams are read in full, which shows that reading one takes nothing from the other.
  for (Interruptions* stream : {&*first, &second}) {
    EXPECT_EQ(next(executor, *stream), SeriesInterruption::userSwitched);
    EXPECT_EQ(next(executor, *stream), SeriesInterruption::computerWillSleep);
  }

  first.reset();
  logind.sleep(true);
  EXPECT_EQ(next(executor, second), SeriesInterruption::computerWillSleep) << "the other stream goes on";
  interruptions.reset();
  EXPECT_EQ(next(executor, second), std::nullopt) << "the service's end finishes the stream";
}

TEST(LiveSeriesInterruptionsTest, WithoutABusTheStreamsStaySilent) {
  const testing::TemporaryFolder folder;
  // The folder is new and empty, so no socket exists at this path and connecting fails.
  const SystemBusAddress systemBus("unix:path=" + (folder / "no-bus").string());
  const QuorvelCore::LogCapture log;
  std::optional<LiveSeriesInterruptions> interruptions(std::in_place);
  Interruptions stream = interruptions->events();
  // Building the service and opening a stream together log one message.
  EXPECT_EQ(log.messages("ProductServices").size(), 1u);
  SerialExecutor executor("interruptions test");
  interruptions.reset();
  EXPECT_EQ(next(executor, stream), std::nullopt);
}

}  // namespace
}  // namespace quorvel
