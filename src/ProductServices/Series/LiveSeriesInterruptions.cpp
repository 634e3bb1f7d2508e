/*
 * Watches logind on the system bus and tells every open event stream when the computer is about to
 * sleep or the user's session stops being the active one. The bus thread runs the two signal
 * handlers, which pass the news to Listeners, the state shared with the streams and guarded by its
 * lock. Each call of events adds a feed there, and the end of its stream removes it. Without a bus
 * the streams still open but stay silent.
 */
#include "ProductServices/Series/LiveSeriesInterruptions.h"

#include <unistd.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ProductServices/ProductServicesModule.h"
#include "ProductServices/Session/SystemBusListener.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {

namespace {

constexpr const char* logind = "org.freedesktop.login1";
// Long enough for a busy logind, short enough that a missing one does not hold up the start.
constexpr std::uint64_t callTimeoutMicroseconds = 5'000'000;

// An object path from a call to logind's manager, or nothing.
std::optional<std::string> managerPath(sd_bus* bus, const char* method, std::uint32_t argument) {
  SdBusError error;
  sd_bus_message* rawReply = nullptr;
  if (sd_bus_call_method(bus, logind, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", method, error.get(),
                         &rawReply, "u", argument) < 0) {
    return std::nullopt;
  }
  const SdBusMessage reply(rawReply);
  const char* path = nullptr;
  if (sd_bus_message_read(reply.get(), "o", &path) < 0 || path == nullptr) return std::nullopt;
  // Copied because the text read belongs to the reply, which is freed on return.
  return std::string(path);
}

// The session of this process, else the session the user's display runs in.
std::optional<std::string> ourSession(sd_bus* bus) {
  if (auto session = managerPath(bus, "GetSessionByPID", static_cast<std::uint32_t>(::getpid()))) return session;
  // A process started by the user's service manager belongs to no session, so the first call can
  // fail in a normal desktop. The user object then names its graphical session as a pair of id and
  // path.
  const std::optional<std::string> user = managerPath(bus, "GetUser", static_cast<std::uint32_t>(::getuid()));
  if (!user) return std::nullopt;
  SdBusError error;
  sd_bus_message* rawReply = nullptr;
  if (sd_bus_get_property(bus, logind, user->c_str(), "org.freedesktop.login1.User", "Display", error.get(), &rawReply,
                          "(so)") < 0) {
    return std::nullopt;
  }
  const SdBusMessage reply(rawReply);
  const char* id = nullptr;
  const char* path = nullptr;
  // The path "/" stands for no session.
  if (sd_bus_message_read(reply.get(), "(so)", &id, &path) < 0 || path == nullptr || std::string_view(path) == "/") {
    return std::nullopt;
  }
  return std::string(path);
}

}  // namespace

struct LiveSeriesInterruptions::Listeners {
  std::mutex lock;
  std::map<std::uint64_t, AsyncStream<SeriesInterruption>::Continuation> feeds;
  // Counts up and is not reused, so a late removal cannot hit another stream's feed.
  std::uint64_t nextKey = 0;

  // Yields from a copy with the lock released: a stream that ends meanwhile runs its termination
  // handler, which takes the same lock and would wait for itself on this thread.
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
  explicit BusListener(std::shared_ptr<Listeners> listeners) : listeners_(std::move(listeners)) {}

  // Nothing when the bus refused the signals.
  static std::unique_ptr<BusListener> start(std::shared_ptr<Listeners> listeners) {
    SystemBusOpening opening = openSystemBus(callTimeoutMicroseconds);
    if (!opening.bus) {
      QuorvelCore::logger(ProductServicesModule::logCategory)
          ->info("no system bus, so a series is not ended by sleep or a user switch: code {}", -opening.failure);
      return nullptr;
    }
    // Made before the matches, which keep its bare address for the handlers; on the heap that
    // address stays the same when the pointer is returned.
    auto listener = std::make_unique<BusListener>(std::move(listeners));
    // The matches and the session lookup use the bus on this thread, so they come before the
    // listener's thread takes it over.
    if (!listener->addMatches(opening.bus.get())) return nullptr;
    listener->connection_ =
        SystemBusListener::start(std::move(opening.bus), "series.logind", "sleep and user switches");
    if (!listener->connection_) return nullptr;
    return listener;
  }

 private:
  // False only when the bus refuses a match. Finding no session is no failure, as sleep is still
  // watched.
  bool addMatches(sd_bus* bus) {
    // No slot is asked for, so the match lasts as long as the bus.
    int result = sd_bus_add_match(bus, nullptr,
                                  "type='signal',sender='org.freedesktop.login1',path='/org/freedesktop/login1',"
                                  "interface='org.freedesktop.login1.Manager',member='PrepareForSleep'",
                                  &BusListener::prepareForSleep, this);
    if (result >= 0) {
      if (const std::optional<std::string> session = ourSession(bus)) {
        // The path limits the rule to our session, and arg0 to changes of its Session interface.
        const std::string rule = "type='signal',sender='org.freedesktop.login1',path='" + *session +
                                 "',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
                                 "arg0='org.freedesktop.login1.Session'";
        result = sd_bus_add_match(bus, nullptr, rule.c_str(), &BusListener::sessionChanged, this);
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
    if (!sentByOwnerOf(message, logind)) return 0;
    // An int, since sd-bus writes four bytes for a boolean. The signal comes with true before
    // sleep and with false after waking; only true is passed on.
    int sleeping = 0;
    if (sd_bus_message_read(message, "b", &sleeping) >= 0 && sleeping) {
      static_cast<BusListener*>(self)->listeners_->tell(SeriesInterruption::computerWillSleep);
    }
    return 0;
  }

  // PropertiesChanged(s interface, a{sv} changed, as invalidated): only "Active" turning false counts.
  static int sessionChanged(sd_bus_message* message, void* self, sd_bus_error*) {
    if (!sentByOwnerOf(message, logind)) return 0;
    const char* interface = nullptr;
    if (sd_bus_message_read(message, "s", &interface) < 0) return 0;
    if (sd_bus_message_enter_container(message, SD_BUS_TYPE_ARRAY, "{sv}") < 0) return 0;
    // Gives 0 at the end of the array, which ends the loop. For a change of IdleHint and then
    // Active to false, the first value is skipped and the second tells userSwitched.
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

  std::shared_ptr<Listeners> listeners_;
  // Last, so that its thread has stopped before the listeners go.
  std::unique_ptr<SystemBusListener> connection_;
};

// bus_ stays null when the bus cannot be used.
LiveSeriesInterruptions::LiveSeriesInterruptions()
    : listeners_(std::make_shared<Listeners>()), bus_(BusListener::start(listeners_)) {}

LiveSeriesInterruptions::~LiveSeriesInterruptions() {
  // Ends the bus thread first, so that no signal is told while the feeds are taken away.
  bus_.reset();
  std::map<std::uint64_t, AsyncStream<SeriesInterruption>::Continuation> feeds;
  {
    const std::lock_guard guard(listeners_->lock);
    // Swapped out and dropped after the lock is released: dropping a feed can run its termination
    // handler, which takes this lock and then finds its key gone.
    feeds.swap(listeners_->feeds);
  }
}

AsyncStream<SeriesInterruption> LiveSeriesInterruptions::events() {
  // Unbounded, so that no interruption is lost to a slow reader.
  auto [stream, feed] = AsyncStream<SeriesInterruption>::make(StreamBuffering::unbounded());
  std::uint64_t key = 0;
  {
    const std::lock_guard guard(listeners_->lock);
    key = listeners_->nextKey++;
    listeners_->feeds.emplace(key, feed);
  }
  // Set after the feed is in the map, so that a stream that ends at once finds its entry to
  // remove. The pointer is weak because the listeners hold the feed and the feed this handler; a
  // strong one would keep both alive for good.
  feed.setOnTermination([weakListeners = std::weak_ptr(listeners_), key](StreamTermination) {
    const std::shared_ptr<Listeners> listeners = weakListeners.lock();
    if (!listeners) return;
    // Dropped once the lock is released: dropping the last feed may run this handler's own stream end.
    decltype(Listeners::feeds)::node_type removed;
    // Declared after removed, so it is destroyed before it.
    const std::lock_guard guard(listeners->lock);
    removed = listeners->feeds.extract(key);
  });
  // A structured binding is not moved by a plain return, so the move is spelled out.
  return std::move(stream);
}

}  // namespace quorvel
