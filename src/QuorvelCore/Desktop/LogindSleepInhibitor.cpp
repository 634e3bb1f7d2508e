#include "QuorvelCore/Desktop/LogindSleepInhibitor.h"

#include <fcntl.h>
#include <systemd/sd-bus.h>

#include <cerrno>
#include <memory>
#include <utility>

#include "QuorvelCore/Desktop/SdBus.h"
#include "QuorvelCore/PosixHelpers.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {
namespace {

// Long enough for a busy logind, short enough that a missing one does not stall the caller for the
// bus's default of 25 seconds.
constexpr std::uint64_t callTimeoutMicroseconds = 5'000'000;

std::string busErrorText(const SdBusError& error, int result) {
  if (sd_bus_error_is_set(&error.raw())) {
    return std::string(error.raw().name) + ": " + (error.raw().message ? error.raw().message : "");
  }
  return POSIXHelpers::errnoText(-result);
}

}  // namespace

LogindSleepInhibitor::LogindSleepInhibitor(std::string who) : who_(std::move(who)) {}

std::optional<std::uint32_t> LogindSleepInhibitor::inhibit(const std::string& name) {
  auto log = QuorvelCore::logger("QuorvelCore");

  // A connection of its own for the one call: the inhibitor lives on in the descriptor, not the bus.
  sd_bus* rawBus = nullptr;
  int result = sd_bus_open_system(&rawBus);
  SdBus bus(rawBus);
  if (result < 0) {
    log->info("no system bus, so idle sleep is not held off for \"{}\": {}", name, POSIXHelpers::errnoText(-result));
    return std::nullopt;
  }

  sd_bus_message* rawCall = nullptr;
  result = sd_bus_message_new_method_call(bus.get(), &rawCall, "org.freedesktop.login1", "/org/freedesktop/login1",
                                          "org.freedesktop.login1.Manager", "Inhibit");
  SdBusMessage call(rawCall);
  if (result >= 0) {
    result = sd_bus_message_append(call.get(), "ssss", "idle:sleep", who_.c_str(), name.c_str(), "block");
  }
  SdBusError error;
  sd_bus_message* rawReply = nullptr;
  if (result >= 0) result = sd_bus_call(bus.get(), call.get(), callTimeoutMicroseconds, error.get(), &rawReply);
  SdBusMessage reply(rawReply);
  int descriptor = -1;
  if (result >= 0) result = sd_bus_message_read(reply.get(), "h", &descriptor);
  if (result < 0) {
    log->warn("logind gave no idle-sleep hold for \"{}\": {}", name, busErrorText(error, result));
    return std::nullopt;
  }

  // The reply owns the descriptor it carries and closes it with the reply.
  const int hold = fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
  if (hold < 0) {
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
