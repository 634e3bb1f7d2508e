#pragma once
// Owning handles of sd-bus objects, for the few places that talk to the system's or the session's
// services: a connection flushed and closed at its end, a message and a call's error freed.
#include <systemd/sd-bus.h>

#include <memory>

namespace quorvel {

struct SdBusCloser {
  void operator()(sd_bus* bus) const noexcept { sd_bus_flush_close_unref(bus); }
};
using SdBus = std::unique_ptr<sd_bus, SdBusCloser>;

struct SdBusMessageUnref {
  void operator()(sd_bus_message* message) const noexcept { sd_bus_message_unref(message); }
};
using SdBusMessage = std::unique_ptr<sd_bus_message, SdBusMessageUnref>;

class SdBusError {
 public:
  SdBusError() = default;
  ~SdBusError() { sd_bus_error_free(&error_); }
  SdBusError(const SdBusError&) = delete;
  SdBusError& operator=(const SdBusError&) = delete;

  sd_bus_error* get() { return &error_; }
  const sd_bus_error& raw() const { return error_; }

 private:
  sd_bus_error error_{nullptr, nullptr, 0};
};

}  // namespace quorvel
