#include "ProductServices/Session/LiveLowPowerMode.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "ProductServices/ProductServicesModule.h"
#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/FileDescriptor.h"
#include "QuorvelCore/Logging.h"

namespace quorvel {
namespace {

constexpr const char* powerService = "net.hadess.PowerProfiles";
constexpr const char* powerPath = "/net/hadess/PowerProfiles";
constexpr std::string_view powerSaverProfile = "power-saver";
// A daemon that never answers must not hold a reader or a stream's end for long.
constexpr std::uint64_t powerCallTimeoutMicroseconds = 2'000'000;

struct PowerBusCloser {
  void operator()(sd_bus* bus) const noexcept { sd_bus_flush_close_unref(bus); }
};
using PowerBus = std::unique_ptr<sd_bus, PowerBusCloser>;

struct PowerMessageUnref {
  void operator()(sd_bus_message* message) const noexcept { sd_bus_message_unref(message); }
};
using PowerMessage = std::unique_ptr<sd_bus_message, PowerMessageUnref>;

class PowerBusError {
 public:
  PowerBusError() = default;
  ~PowerBusError() { sd_bus_error_free(&error_); }
  PowerBusError(const PowerBusError&) = delete;
  PowerBusError& operator=(const PowerBusError&) = delete;
  sd_bus_error* get() { return &error_; }

 private:
  sd_bus_error error_{nullptr, nullptr, 0};
};

PowerBus openPowerBus() {
  sd_bus* raw = nullptr;
  if (sd_bus_open_system(&raw) < 0) return nullptr;
  PowerBus bus(raw);
  sd_bus_set_method_call_timeout(bus.get(), powerCallTimeoutMicroseconds);
  return bus;
}

bool powerSaverActive(sd_bus* bus) {
  PowerBusError error;
  char* profile = nullptr;
  if (sd_bus_get_property_string(bus, powerService, powerPath, powerService, "ActiveProfile", error.get(), &profile) <
      0)
    return false;
  const bool saving = powerSaverProfile == profile;
  ::free(profile);
  return saving;
}

// The unique name of the service's owner now, or nothing.
std::optional<std::string> powerServiceOwner(sd_bus* bus) {
  PowerBusError error;
  sd_bus_message* raw = nullptr;
  if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner",
                         error.get(), &raw, "s", powerService) < 0)
    return std::nullopt;
  const PowerMessage reply(raw);
  const char* owner = nullptr;
  if (sd_bus_message_read(reply.get(), "s", &owner) < 0 || owner == nullptr) return std::nullopt;
  return owner;
}

// PropertiesChanged(s interface, a{sv} changed, as invalidated): the new profile when it is among the
// changed values.
std::optional<bool> powerSaverInNotice(sd_bus_message* message) {
  const char* interface = nullptr;
  if (sd_bus_message_read(message, "s", &interface) < 0) return std::nullopt;
  if (sd_bus_message_enter_container(message, SD_BUS_TYPE_ARRAY, "{sv}") < 0) return std::nullopt;
  while (sd_bus_message_enter_container(message, SD_BUS_TYPE_DICT_ENTRY, "sv") > 0) {
    const char* name = nullptr;
    if (sd_bus_message_read(message, "s", &name) < 0) return std::nullopt;
    if (std::string_view(name) == "ActiveProfile") {
      const char* profile = nullptr;
      if (sd_bus_message_read(message, "v", "s", &profile) < 0) return std::nullopt;
      return powerSaverProfile == profile;
    }
    if (sd_bus_message_skip(message, "v") < 0 || sd_bus_message_exit_container(message) < 0) return std::nullopt;
  }
  return std::nullopt;
}

// sd-bus gives an absolute CLOCK_MONOTONIC deadline in microseconds.
int powerPollTimeout(std::uint64_t deadline) {
  if (deadline == UINT64_MAX) return -1;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const std::uint64_t nowMicroseconds =
      static_cast<std::uint64_t>(now.tv_sec) * 1'000'000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000;
  if (deadline <= nowMicroseconds) return 0;
  return static_cast<int>(std::min<std::uint64_t>((deadline - nowMicroseconds + 999) / 1000, 60'000));
}

// One stream's listening: its own connection, served by its own thread until the object ends.
class PowerNoticeListener {
 public:
  PowerNoticeListener(PowerBus bus, FileDescriptor stop, AsyncStream<bool>::Continuation feed)
      : bus_(std::move(bus)), stop_(std::move(stop)), feed_(std::move(feed)) {}
  ~PowerNoticeListener() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(stop_.get(), &one, sizeof one);
    if (thread_.joinable()) thread_.join();
  }
  PowerNoticeListener(const PowerNoticeListener&) = delete;
  PowerNoticeListener& operator=(const PowerNoticeListener&) = delete;

  // Nothing when the bus refused the match; the stream then keeps its first state.
  static std::unique_ptr<PowerNoticeListener> start(PowerBus bus, AsyncStream<bool>::Continuation feed) {
    FileDescriptor stop(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!stop.isOpen()) return nullptr;
    auto listener = std::make_unique<PowerNoticeListener>(std::move(bus), std::move(stop), std::move(feed));
    const int added =
        sd_bus_match_signal(listener->bus_.get(), nullptr, powerService, powerPath, "org.freedesktop.DBus.Properties",
                            "PropertiesChanged", &PowerNoticeListener::changed, listener.get());
    if (added < 0) {
      QuorvelCore::logger(ProductServicesModule::logCategory)
          ->error("low-power changes are not followed: code {}", -added);
      return nullptr;
    }
    listener->thread_ = std::thread([raw = listener.get()] { raw->serve(); });
    return listener;
  }

 private:
  static int changed(sd_bus_message* message, void* self, sd_bus_error*) {
    auto& listener = *static_cast<PowerNoticeListener*>(self);
    const char* sender = sd_bus_message_get_sender(message);
    const std::optional<std::string> owner = powerServiceOwner(listener.bus_.get());
    if (sender == nullptr || !owner || *owner != sender) return 0;
    const std::optional<bool> noticed = powerSaverInNotice(message);
    listener.feed_.yield(noticed ? *noticed : powerSaverActive(listener.bus_.get()));
    return 0;
  }

  void serve() {
    pthread_setname_np(pthread_self(), "power.notices");
    while (true) {
      int result = sd_bus_process(bus_.get(), nullptr);
      if (result > 0) continue;
      if (result >= 0) {
        std::uint64_t deadline = UINT64_MAX;
        sd_bus_get_timeout(bus_.get(), &deadline);
        std::array<pollfd, 2> descriptors{
            {{stop_.get(), POLLIN, 0},
             {sd_bus_get_fd(bus_.get()), static_cast<short>(sd_bus_get_events(bus_.get())), 0}}};
        result = ::poll(descriptors.data(), descriptors.size(), powerPollTimeout(deadline));
        if (descriptors[0].revents != 0) return;
        if (result >= 0 || errno == EINTR) continue;
        result = -errno;
      }
      QuorvelCore::logger(ProductServicesModule::logCategory)
          ->error("low-power changes are no longer followed: code {}", -result);
      return;
    }
  }

  PowerBus bus_;
  FileDescriptor stop_;
  AsyncStream<bool>::Continuation feed_;
  std::thread thread_;
};

}  // namespace

Task<bool> LiveLowPowerMode::isPaused() {
  auto read = [] {
    const PowerBus bus = openPowerBus();
    return bus && powerSaverActive(bus.get());
  };
  co_return co_await runOn(globalExecutor(Priority::utility), std::move(read));
}

AsyncStream<bool> LiveLowPowerMode::pauseStates() {
  auto [stream, feed] = AsyncStream<bool>::make(StreamBuffering::bufferingNewest(bufferedStates));
  PowerBus bus = openPowerBus();
  feed.yield(bus && powerSaverActive(bus.get()));
  if (!bus) return std::move(stream);
  std::shared_ptr<PowerNoticeListener> listener = PowerNoticeListener::start(std::move(bus), feed);
  if (listener)
    feed.setOnTermination([listener = std::move(listener)](StreamTermination) mutable { listener.reset(); });
  return std::move(stream);
}

}  // namespace quorvel
