#pragma once
// A dedicated, named thread for writing captured data, which reports what it actually got: the name the
// kernel holds and its scheduling class.
#include <functional>
#include <optional>
#include <string>

namespace quorvel::WriterThread {

struct Identity {
  std::string name;
  std::string scheduling;
  int realtimePriority = 0;
  int niceLevel = 0;
  int requestedNiceLevel = 0;
  std::optional<std::string> refusal;
  bool operator==(const Identity&) const = default;
};

inline constexpr int defaultNiceLevel = -11;

// The bundle identifier + ".capture.writer".
const std::string& name();
// The short form Linux can hold (15 bytes), which is what the thread is actually named.
const std::string& kernelName();

// Starts a detached thread at the user-interactive class that sets itself up and runs `body`.
void start(int niceLevel, std::function<void(const Identity&)> body);

// Names the calling thread and reports it. The requested nice level is recorded, not applied.
Identity setUpCurrentThread(int niceLevel);

// The name of a class's raw value: "background", "utility", "userInitiated", "userInteractive",
// "default" for -1 (a thread without a class), "unknown" for any other value.
std::string schedulingName(int rawPriority);

}  // namespace quorvel::WriterThread
