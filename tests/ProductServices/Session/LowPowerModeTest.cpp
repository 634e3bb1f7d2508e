/*
 * Runs LiveLowPowerMode against a private D-Bus daemon, with test peers in the place of the real
 * power service. A peer that owns the service name answers reads of the active profile and emits
 * change signals; a second peer, without the name, emits the same signals as a forger. The address
 * is set before the mode is asked. The daemon must be served from a second thread while the test
 * waits for an answer, and its signals are sent only after that thread has ended.
 */
#include "ProductServices/Session/LiveLowPowerMode.h"

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/PrivateBus.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Support/TaskEnd.h"
#include "Waits.h"

namespace quorvel {
namespace {

constexpr const char* profilesPath = "/net/hadess/PowerProfiles";
constexpr const char* profilesInterface = "net.hadess.PowerProfiles";

// One connection to the private bus: the power daemon when it owns its name, a forger otherwise.
class PowerPeer {
 public:
  PowerPeer(const std::string& address, bool ownsName) {
    // The chain stops at the first failing call, so a half-made connection leaves ready_ false and
    // the object and name steps below are skipped.
    ready_ = sd_bus_new(&bus_) >= 0 && sd_bus_set_address(bus_, address.c_str()) >= 0 &&
             sd_bus_set_bus_client(bus_, 1) >= 0 && sd_bus_start(bus_) >= 0;
    if (ready_ && ownsName) {
      ready_ = sd_bus_add_object_vtable(bus_, nullptr, profilesPath, profilesInterface, vtable, this) >= 0 &&
               sd_bus_request_name(bus_, profilesInterface, 0) >= 0;
    }
  }
  ~PowerPeer() { sd_bus_flush_close_unref(bus_); }

  bool ready() const { return ready_; }
  void setProfile(std::string profile) { profile_ = std::move(profile); }

  // Answers calls while `work` runs on this thread, also when it ends the test by throwing.
  void serveWhile(const std::function<void()>& work) {
    // The loop has the connection to itself while it runs, so work must not call announce. Leaving
    // the function stops and joins the thread, which hands the connection back to the caller.
    const std::jthread loop([this](const std::stop_token& done) {
      while (!done.stop_requested()) {
        if (sd_bus_process(bus_, nullptr) > 0) continue;
        // The wait is in microseconds: after at most 20 ms the loop looks at the stop request
        // again.
        sd_bus_wait(bus_, 20'000);
      }
    });
    work();
  }

  void announce(const std::string& profile) {
    // The signature reads as the interface name, a dictionary with one changed property, and an
    // array of invalidated names, which the final 0 leaves empty.
    sd_bus_emit_signal(bus_, profilesPath, "org.freedesktop.DBus.Properties", "PropertiesChanged", "sa{sv}as",
                       profilesInterface, 1, "ActiveProfile", "s", profile.c_str(), 0);
    // No loop is running at this point, so the signal has to be pushed out here.
    sd_bus_flush(bus_);
  }

 private:
  static int activeProfile(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* self,
                           sd_bus_error*) {
    return sd_bus_message_append(reply, "s", static_cast<PowerPeer*>(self)->profile_.c_str());
  }

  static const sd_bus_vtable vtable[];

  sd_bus* bus_ = nullptr;
  bool ready_ = false;
  std::string profile_ = "balanced";
};

const sd_bus_vtable PowerPeer::vtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("ActiveProfile", "s", &PowerPeer::activeProfile, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_VTABLE_END,
};

std::optional<bool> nextState(SerialExecutor& executor, AsyncStream<bool>& stream) {
  return testing::nextOf(executor, stream, "the wait for a power state");
}

bool askPaused(SerialExecutor& executor, LiveLowPowerMode& mode) {
  return testing::endedWith(spawn(executor, [&mode]() { return mode.isPaused(); }), "asking for the power state");
}

TEST(LiveLowPowerModeTest, FollowsTheDaemonInOrderAndNoForger) {
  const testing::TemporaryFolder folder;
  const PrivateBus bus(folder.path());
  ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
  PowerPeer daemon(bus.address(), true);
  PowerPeer forger(bus.address(), false);
  ASSERT_TRUE(daemon.ready() && forger.ready());
  const SystemBusAddress systemBus(bus.address());
  daemon.setProfile("power-saver");
  LiveLowPowerMode mode;
  SerialExecutor executor("low power test");
  std::optional<AsyncStream<bool>> states;
  std::optional<bool> paused;
  // The read of the profile needs an answer while this thread waits for it, hence the serving
  // thread. The stream is taken before the signals below are sent.
  daemon.serveWhile([&] {
    states.emplace(mode.pauseStates());
    paused = askPaused(executor, mode);
  });
  EXPECT_EQ(paused, true);

  forger.announce("power-saver");
  daemon.announce("balanced");
  forger.announce("power-saver");
  daemon.announce("balanced");
  daemon.announce("power-saver");
  // The first true is the starting profile; the daemon's three signals give false, false, true.
  // The repeated false shows that equal states are passed on. Had the forger been heard, the
  // second state would have been true.
  for (const bool expected : {true, false, false, true}) EXPECT_EQ(nextState(executor, *states), expected);
}

TEST(LiveLowPowerModeTest, WithoutTheDaemonOrABusTheComputerIsNotSavingPower) {
  const testing::TemporaryFolder folder;
  const PrivateBus bus(folder.path());
  ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
  SerialExecutor executor("low power test");
  LiveLowPowerMode mode;
  // The first address has a bus where nobody owns the service name, the second a socket path where
  // nothing listens. The same mode is asked under both, although it was made before either was
  // set.
  for (const std::string& address : {bus.address(), "unix:path=" + (folder / "no-bus").string()}) {
    const SystemBusAddress systemBus(address);
    EXPECT_EQ(askPaused(executor, mode), false) << address;
    AsyncStream<bool> states = mode.pauseStates();
    EXPECT_EQ(nextState(executor, states), false) << address;
  }
}

}  // namespace
}  // namespace quorvel
