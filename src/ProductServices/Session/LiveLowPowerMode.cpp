/*
 * Tells whether the power-saver profile is active, once on request or as a stream of states.
 * isPaused opens a connection, asks and closes it again within one job on the pool. pauseStates
 * asks on the caller's thread, yields that first state and then hands the same connection to a
 * PowerNoticeListener, whose thread yields a state for each notice the service sends. The stream's
 * termination handler owns the listener, so the end of the stream stops the thread.
 */
#include "ProductServices/Session/LiveLowPowerMode.h"

#include <stdlib.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "ProductServices/ProductServicesModule.h"
#include "ProductServices/Session/SystemBusListener.h"
#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {
namespace {

// Used both as the bus name and as the interface name.
constexpr const char* powerService = "net.hadess.PowerProfiles";
constexpr const char* powerPath = "/net/hadess/PowerProfiles";
constexpr std::string_view powerSaverProfile = "power-saver";
// A daemon that never answers must not hold a reader or a stream's end for long.
constexpr std::uint64_t powerCallTimeoutMicroseconds = 2'000'000;

SdBus openPowerBus() { return openSystemBus(powerCallTimeoutMicroseconds).bus; }

bool powerSaverActive(sd_bus* bus) {
  SdBusError error;
  char* profile = nullptr;
  // A missing service, a timeout and an error reply all come out as "not saving".
  if (sd_bus_get_property_string(bus, powerService, powerPath, powerService, "ActiveProfile", error.get(), &profile) <
      0)
    return false;
  // The string was allocated for us by sd-bus, so it is compared first and freed after.
  const bool saving = powerSaverProfile == profile;
  ::free(profile);
  return saving;
}

// PropertiesChanged(s interface, a{sv} changed, as invalidated): the new profile when it is among the
// changed values.
std::optional<bool> powerSaverInNotice(sd_bus_message* message) {
  const char* interface = nullptr;
  if (sd_bus_message_read(message, "s", &interface) < 0) return std::nullopt;
  if (sd_bus_message_enter_container(message, SD_BUS_TYPE_ARRAY, "{sv}") < 0) return std::nullopt;
  // Entering gives 0 at the end of the array and a negative code on a malformed message; both end
  // the search without an answer.
  while (sd_bus_message_enter_container(message, SD_BUS_TYPE_DICT_ENTRY, "sv") > 0) {
    const char* name = nullptr;
    if (sd_bus_message_read(message, "s", &name) < 0) return std::nullopt;
    if (std::string_view(name) == "ActiveProfile") {
      const char* profile = nullptr;
      if (sd_bus_message_read(message, "v", "s", &profile) < 0) return std::nullopt;
      return powerSaverProfile == profile;
    }
    // An entry of no interest must be read past and left, or the next turn would start in the
    // middle of it.
    if (sd_bus_message_skip(message, "v") < 0 || sd_bus_message_exit_container(message) < 0) return std::nullopt;
  }
  return std::nullopt;
}

// One stream's listening: its own connection, served by its own thread until the stream ends.
class PowerNoticeListener {
 public:
  explicit PowerNoticeListener(AsyncStream<bool>::Continuation feed) : feed_(std::move(feed)) {}

  // Nothing when the bus refused the match; the stream then keeps its first state.
  static std::unique_ptr<PowerNoticeListener> start(SdBus bus, AsyncStream<bool>::Continuation feed) {
    auto listener = std::make_unique<PowerNoticeListener>(std::move(feed));
    // The match keeps the listener's raw address, which stays the same when the unique_ptr is
    // moved. It is added before the thread starts, because a connection must not be used from two
    // threads at once.
    const int added =
        sd_bus_match_signal(bus.get(), nullptr, powerService, powerPath, "org.freedesktop.DBus.Properties",
                            "PropertiesChanged", &PowerNoticeListener::changed, listener.get());
    if (added < 0) {
      QuorvelCore::logger(ProductServicesModule::logCategory)
          ->error("low-power changes are not followed: code {}", -added);
      return nullptr;
    }
    listener->connection_ = SystemBusListener::start(std::move(bus), "power.notices", "low-power changes");
    if (!listener->connection_) return nullptr;
    return listener;
  }

 private:
  static int changed(sd_bus_message* message, void* self, sd_bus_error*) {
    if (!sentByOwnerOf(message, powerService)) return 0;
    const std::optional<bool> noticed = powerSaverInNotice(message);
    // A notice that only invalidates the profile, or changes other properties, carries no value;
    // the service is then asked over the same connection, and the state is yielded even if it is
    // the same as before.
    static_cast<PowerNoticeListener*>(self)->feed_.yield(noticed ? *noticed
                                                                 : powerSaverActive(sd_bus_message_get_bus(message)));
    return 0;
  }

  AsyncStream<bool>::Continuation feed_;
  // Last, so that its thread has stopped before the feed goes.
  std::unique_ptr<SystemBusListener> connection_;
};

}  // namespace

Task<bool> LiveLowPowerMode::isPaused() {
  auto read = [] {
    const SdBus bus = openPowerBus();
    return bus && powerSaverActive(bus.get());
  };
  co_return co_await runOn(globalExecutor(Priority::utility), std::move(read));
}

AsyncStream<bool> LiveLowPowerMode::pauseStates() {
  auto [stream, feed] = AsyncStream<bool>::make(StreamBuffering::bufferingNewest(bufferedStates));
  SdBus bus = openPowerBus();
  // Yielded before the listener exists, so the first state comes ahead of those from notices.
  feed.yield(bus && powerSaverActive(bus.get()));
  if (!bus) return std::move(stream);
  std::shared_ptr<PowerNoticeListener> listener = PowerNoticeListener::start(std::move(bus), feed);
  if (listener)
    feed.setOnTermination([listener = std::move(listener)](StreamTermination) mutable { listener.reset(); });
  return std::move(stream);
}

}  // namespace quorvel
