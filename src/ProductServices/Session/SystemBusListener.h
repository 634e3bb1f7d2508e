#pragma once
// What the system bus services share: a connection of their own with a bounded call time, the
// sender check every signal needs (a peer can send any signal straight to us, past every match
// rule), and a thread that serves the connection until its owner ends.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "QuorvelCore/Desktop/SdBus.h"
#include "QuorvelCore/Files/FileDescriptor.h"

namespace quorvel {

struct SystemBusOpening {
  SdBus bus;
  // The negative code when there is no bus.
  int failure = 0;
};
SystemBusOpening openSystemBus(std::uint64_t callTimeoutMicroseconds);

// Whether the message comes from the connection that owns `name` now.
bool sentByOwnerOf(sd_bus_message* message, const char* name);

// Serves one connection on a thread of its own; the end of the object stops and joins it, so the
// connection's callbacks never outlive what they were given.
class SystemBusListener {
 public:
  // The matches are added before: nothing said after the start is missed. Nothing when no thread
  // could be made ready. `followed` names what the connection listens for in the log lines, e.g.
  // "low-power changes".
  static std::unique_ptr<SystemBusListener> start(SdBus bus, const char* threadName, std::string followed);

  SystemBusListener(SdBus bus, FileDescriptor stop, std::string followed);
  ~SystemBusListener();
  SystemBusListener(const SystemBusListener&) = delete;
  SystemBusListener& operator=(const SystemBusListener&) = delete;

  sd_bus* bus() const { return bus_.get(); }

 private:
  void serve();

  SdBus bus_;
  FileDescriptor stop_;
  std::string followed_;
  std::thread thread_;
};

}  // namespace quorvel
