#include "ProductServices/Series/LiveSeriesInterruptions.h"

#include <poll.h>
#include <pthread.h>
#include <stdint.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ProductServices/ProductServicesModule.h"
#include "QuorvelCore/FileDescriptor.h"
#include "QuorvelCore/Logging.h"

namespace quorvel {

namespace {

constexpr const char* logind = "org.freedesktop.login1";
// Long enough for a busy logind, short enough that a missing one does not hold up the start.
constexpr std::uint64_t callTimeoutMicroseconds = 5'000'000;

struct BusCloser {
  void operator()(sd_bus* bus) const noexcept { sd_bus_flush_close_unref(bus); }
};
using Bus = std::unique_ptr<sd_bus, BusCloser>;

struct MessageUnref {
  void operator()(sd_bus_message* message) const noexcept { sd_bus_message_unref(message); }
};
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;

class BusError {
 public:
  BusError() = default;
  ~BusError() { sd_bus_error_free(&error_); }
  BusError(const BusError&) = delete;
  BusError& operator=(const BusError&) = delete;

  sd_bus_error* get() { return &error_; }

 private:
  sd_bus_error error_{nullptr, nullptr, 0};
};

// An object path from a call to logind's manager, or nothing.
std::optional<std::string> managerPath(sd_bus* bus, const char* method, std::uint32_t argument) {
  BusError error;
  sd_bus_message* rawReply = nullptr;
  if (sd_bus_call_method(bus, logind, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", method, error.get(),
                         &rawReply, "u", argument) < 0) {
    return std::nullopt;
  }
  const Message reply(rawReply);
  const char* path = nullptr;
  if (sd_bus_message_read(reply.get(), "o", &path) < 0 || path == nullptr) return std::nullopt;
  return std::string(path);
}

// The session of this process, else the session the user's display runs in.
std::optional<std::string> ourSession(sd_bus* bus) {
  if (auto session = managerPath(bus, "GetSessionByPID", static_cast<std::uint32_t>(::getpid()))) return session;
  const std::optional<std::string> user = managerPath(bus, "GetUser", static_cast<std::uint32_t>(::getuid()));
  if (!user) return std::nullopt;
  BusError error;
  sd_bus_message* rawReply = nullptr;
  if (sd_bus_get_property(bus, logind, user->c_str(), "org.freedesktop.login1.User", "Display", error.get(), &rawReply,
                          "(so)") < 0) {
    return std::nullopt;
  }
  const Message reply(rawReply);
  const char* id = nullptr;
  const char* path = nullptr;
  if (sd_bus_message_read(reply.get(), "(so)", &id, &path) < 0 || path == nullptr || std::string_view(path) == "/") {
    return std::nullopt;
  }
  return std::string(path);
}

}  // namespace

struct LiveSeriesInterruptions::Listeners {
  std::mutex lock;
  std::map<std::uint64_t, AsyncStream<SeriesInterruption>::Continuation> feeds;
  std::uint64_t nextKey = 0;

  void tell(SeriesInterruption interruption) {
    std::vector<AsyncStream<SeriesInterruption>::Continuation> told;
    {
      const std::lock_guard guard(lock);
      for (const auto& [key, feed] : feeds) told.push_back(feed);
    }
    for (const auto& feed : told) feed.yield(interruption);
  }
};

// Owns the bus connection; after the start only its thread touches it.
class LiveSeriesInterruptions::BusListener {
 public:
  BusListener(Bus bus, FileDescriptor stop, std::shared_ptr<Listeners> listeners)
      : bus_(std::move(bus)), stop_(std::move(stop)), listeners_(std::move(listeners)) {}

  ~BusListener() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(stop_.get(), &one, sizeof one);
    if (thread_.joinable()) thread_.join();
  }
  BusListener(const BusListener&) = delete;
  BusListener& operator=(const BusListener&) = delete;

  // Nothing when the bus refused the signals.
  static std::unique_ptr<BusListener> start(std::shared_ptr<Listeners> listeners) {
    const auto log = QuorvelCore::logger(ProductServicesModule::logCategory);
    sd_bus* rawBus = nullptr;
    const int opened = sd_bus_open_system(&rawBus);
    Bus bus(rawBus);
    if (opened < 0) {
      log->info("no system bus, so a series is not ended by sleep or a user switch: code {}", -opened);
      return nullptr;
    }
    sd_bus_set_method_call_timeout(bus.get(), callTimeoutMicroseconds);
    FileDescriptor stop(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!stop.isOpen()) {
      log->error("a series is not ended by sleep or a user switch: code {}", errno);
      return nullptr;
    }
    auto listener = std::make_unique<BusListener>(std::move(bus), std::move(stop), std::move(listeners));
    if (!listener->addMatches()) return nullptr;
    listener->thread_ = std::thread([raw = listener.get()] { raw->serve(); });
    return listener;
  }

 private:
  bool addMatches() {
    int result = sd_bus_add_match(bus_.get(), nullptr,
                                  "type='signal',sender='org.freedesktop.login1',path='/org/freedesktop/login1',"
                                  "interface='org.freedesktop.login1.Manager',member='PrepareForSleep'",
                                  &BusListener::prepareForSleep, this);
    if (result >= 0) {
      if (const std::optional<std::string> session = ourSession(bus_.get())) {
        const std::string rule = "type='signal',sender='org.freedesktop.login1',path='" + *session +
                                 "',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
                                 "arg0='org.freedesktop.login1.Session'";
        result = sd_bus_add_match(bus_.get(), nullptr, rule.c_str(), &BusListener::sessionChanged, this);
      } else {
        QuorvelCore::logger(ProductServicesModule::logCategory)
            ->info("logind names no session of ours, so a series is not ended by a user switch");
      }
    }
    if (result < 0) {
      QuorvelCore::logger(ProductServicesModule::logCategory)
          ->error("a series is not ended by sleep or a user switch: code {}", -result);
      return false;
    }
    return true;
  }

  static int prepareForSleep(sd_bus_message* message, void* self, sd_bus_error*) {
    int sleeping = 0;
    if (sd_bus_message_read(message, "b", &sleeping) >= 0 && sleeping) {
      static_cast<BusListener*>(self)->listeners_->tell(SeriesInterruption::computerWillSleep);
    }
    return 0;
  }

  // PropertiesChanged(s interface, a{sv} changed, as invalidated): only "Active" turning false counts.
  static int sessionChanged(sd_bus_message* message, void* self, sd_bus_error*) {
    const char* interface = nullptr;
    if (sd_bus_message_read(message, "s", &interface) < 0) return 0;
    if (sd_bus_message_enter_container(message, SD_BUS_TYPE_ARRAY, "{sv}") < 0) return 0;
    while (sd_bus_message_enter_container(message, SD_BUS_TYPE_DICT_ENTRY, "sv") > 0) {
      const char* name = nullptr;
      if (sd_bus_message_read(message, "s", &name) < 0) return 0;
      if (std::string_view(name) == "Active") {
        int active = 1;
        if (sd_bus_message_read(message, "v", "b", &active) < 0) return 0;
        if (!active) static_cast<BusListener*>(self)->listeners_->tell(SeriesInterruption::userSwitched);
      } else if (sd_bus_message_skip(message, "v") < 0) {
        return 0;
      }
      if (sd_bus_message_exit_container(message) < 0) return 0;
    }
    return 0;
  }

  void serve() {
    pthread_setname_np(pthread_self(), "series.logind");
    while (true) {
      int result = sd_bus_process(bus_.get(), nullptr);
      if (result > 0) continue;
      if (result >= 0) {
        std::uint64_t timeout = UINT64_MAX;
        sd_bus_get_timeout(bus_.get(), &timeout);
        std::array<pollfd, 2> descriptors{
            {{stop_.get(), POLLIN, 0},
             {sd_bus_get_fd(bus_.get()), static_cast<short>(sd_bus_get_events(bus_.get())), 0}}};
        result = ::poll(descriptors.data(), descriptors.size(), pollTimeout(timeout));
        if (descriptors[0].revents != 0) return;
        if (result >= 0 || errno == EINTR) continue;
        result = -errno;
      }
      QuorvelCore::logger(ProductServicesModule::logCategory)
          ->error("a series is no longer ended by sleep or a user switch: code {}", -result);
      return;
    }
  }

  // sd-bus gives an absolute CLOCK_MONOTONIC deadline in microseconds.
  static int pollTimeout(std::uint64_t deadline) {
    if (deadline == UINT64_MAX) return -1;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t nowMicroseconds =
        static_cast<std::uint64_t>(now.tv_sec) * 1'000'000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000;
    if (deadline <= nowMicroseconds) return 0;
    return static_cast<int>(std::min<std::uint64_t>((deadline - nowMicroseconds + 999) / 1000, 60'000));
  }

  Bus bus_;
  FileDescriptor stop_;
  std::shared_ptr<Listeners> listeners_;
  std::thread thread_;
};

LiveSeriesInterruptions::LiveSeriesInterruptions()
    : listeners_(std::make_shared<Listeners>()), bus_(BusListener::start(listeners_)) {}

LiveSeriesInterruptions::~LiveSeriesInterruptions() {
  bus_.reset();
  std::map<std::uint64_t, AsyncStream<SeriesInterruption>::Continuation> feeds;
  {
    const std::lock_guard guard(listeners_->lock);
    feeds.swap(listeners_->feeds);
  }
}

AsyncStream<SeriesInterruption> LiveSeriesInterruptions::events() {
  auto [stream, feed] = AsyncStream<SeriesInterruption>::make(StreamBuffering::unbounded());
  std::uint64_t key = 0;
  {
    const std::lock_guard guard(listeners_->lock);
    key = listeners_->nextKey++;
    listeners_->feeds.emplace(key, feed);
  }
  feed.setOnTermination([weakListeners = std::weak_ptr(listeners_), key](StreamTermination) {
    const std::shared_ptr<Listeners> listeners = weakListeners.lock();
    if (!listeners) return;
    // Dropped once the lock is released: dropping the last feed may run this handler's own stream end.
    decltype(Listeners::feeds)::node_type removed;
    const std::lock_guard guard(listeners->lock);
    removed = listeners->feeds.extract(key);
  });
  return std::move(stream);
}

}  // namespace quorvel
