/*
 * Asks logind over the system bus to block idling and sleep, and hands back the file descriptor
 * that keeps the block in force as a plain number. inhibit opens a connection, builds and sends
 * the call, then duplicates the descriptor out of the reply; a failure on the way is logged and
 * gives nothing. The caller owns the returned number and passes it to release once, which closes
 * the descriptor and so ends the hold.
 */
#include "QuorvelCore/LogindSleepInhibitor.h"

#include <fcntl.h>
#include <systemd/sd-bus.h>

#include <cerrno>
#include <memory>
#include <utility>

#include "QuorvelCore/Logging.h"
#include "QuorvelCore/PosixHelpers.h"

namespace quorvel {
namespace {

// Long enough for a busy logind, short enough that a missing one does not stall the caller for the
// bus's default of 25 seconds.
constexpr std::uint64_t callTimeoutMicroseconds = 5'000'000;

struct BusCloser {
  void operator()(sd_bus* bus) const noexcept { sd_bus_flush_close_unref(bus); }
};
struct MessageUnref {
  void operator()(sd_bus_message* message) const noexcept { sd_bus_message_unref(message); }
};

// Owns the name and message that a failed call may fill in. Copying is deleted because two copies
// would free the same strings.
class BusError {
 public:
  BusError() = default;
  ~BusError() { sd_bus_error_free(&error_); }
  BusError(const BusError&) = delete;
  BusError& operator=(const BusError&) = delete;

  sd_bus_error* get() { return &error_; }
  // Prefers the bus error, whose message may be null; otherwise `result` is a negative errno, as
  // sd-bus returns it, and is negated for the lookup.
  std::string text(int result) const {
    if (sd_bus_error_is_set(&error_)) return std::string(error_.name) + ": " + (error_.message ? error_.message : "");
    return POSIXHelpers::errnoText(-result);
  }

 private:
  sd_bus_error error_{nullptr, nullptr, 0};
};

}  // namespace

LogindSleepInhibitor::LogindSleepInhibitor(std::string who) : who_(std::move(who)) {}

std::optional<std::uint32_t> LogindSleepInhibitor::inhibit(const std::string& name) {
  auto log = QuorvelCore::logger("QuorvelCore");

  // A connection of its own for the one call: the inhibitor lives on in the descriptor, not the bus.
  sd_bus* rawBus = nullptr;
  int result = sd_bus_open_system(&rawBus);
  // Takes ownership before the result is checked, so an early return releases the connection too.
  // Declared first, it is also destroyed last, after the messages that belong to it.
  std::unique_ptr<sd_bus, BusCloser> bus(rawBus);
  if (result < 0) {
    log->info("no system bus, so idle sleep is not held off for \"{}\": {}", name, POSIXHelpers::errnoText(-result));
    return std::nullopt;
  }

  sd_bus_message* rawCall = nullptr;
  result = sd_bus_message_new_method_call(bus.get(), &rawCall, "org.freedesktop.login1", "/org/freedesktop/login1",
                                          "org.freedesktop.login1.Manager", "Inhibit");
  std::unique_ptr<sd_bus_message, MessageUnref> call(rawCall);
  // Each step runs only if the one before succeeded, so the first failure's code reaches the
  // single check after the read.
  if (result >= 0) {
    // The four strings are, in order, what to block, who asks, why, and the mode.
    result = sd_bus_message_append(call.get(), "ssss", "idle:sleep", who_.c_str(), name.c_str(), "block");
  }
  BusError error;
  sd_bus_message* rawReply = nullptr;
  if (result >= 0) result = sd_bus_call(bus.get(), call.get(), callTimeoutMicroseconds, error.get(), &rawReply);
  std::unique_ptr<sd_bus_message, MessageUnref> reply(rawReply);
  int descriptor = -1;
  if (result >= 0) result = sd_bus_message_read(reply.get(), "h", &descriptor);
  if (result < 0) {
    log->warn("logind gave no idle-sleep hold for \"{}\": {}", name, error.text(result));
    return std::nullopt;
  }

  // The reply owns the descriptor it carries and closes it with the reply.
  const int hold = fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
  // The duplicate is numbered 3 or higher, clear of the standard streams, and closes on exec, so a
  // program started later does not prolong the hold.
  if (hold < 0) {
    // Saved at once, since logging may change errno.
    const int duplicateError = errno;
    log->warn("could not keep logind's idle-sleep hold for \"{}\": {}", name, POSIXHelpers::errnoText(duplicateError));
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(hold);
}

void LogindSleepInhibitor::release(std::uint32_t hold) {
  if (POSIXHelpers::closeDescriptor(static_cast<int>(hold)) != 0) {
    const int closeError = errno;
    QuorvelCore::logger("QuorvelCore")
        ->warn("closing an idle-sleep hold failed: {}", POSIXHelpers::errnoText(closeError));
  }
}

}  // namespace quorvel
