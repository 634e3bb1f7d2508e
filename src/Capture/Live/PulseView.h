#pragma once
// What a capture needs to know of the sound server at one moment: the default sink, the sinks with their
// rates, and the sink inputs with the process each plays for. Read in one round of four lists.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct pa_context;

namespace quorvel {

// What the server holds, as far as a capture needs it.
struct PulseView {
  struct Sink {
    std::uint32_t index = 0;
    std::string name;
    std::uint32_t rate = 0;
  };
  struct Input {
    std::uint32_t index = 0;
    std::uint32_t sink = 0;
    // The server's invalid index when the input has no client.
    std::uint32_t client = 0xFFFFFFFF;
    // 0 when neither the input nor its client says.
    std::int32_t pid = 0;
  };
  std::string defaultSink;
  std::vector<Sink> sinks;
  std::vector<Input> inputs;
  std::map<std::uint32_t, std::int32_t> clientPIDs;

  const Sink* sinkNamed(const std::string& name) const {
    const auto found = std::ranges::find(sinks, name, &Sink::name);
    return found == sinks.end() ? nullptr : &*found;
  }
  const Sink* sinkAt(std::uint32_t index) const {
    const auto found = std::ranges::find(sinks, index, &Sink::index);
    return found == sinks.end() ? nullptr : &*found;
  }
  std::int32_t pidOf(const Input& input) const {
    if (input.pid != 0) return input.pid;
    const auto found = clientPIDs.find(input.client);
    return found == clientPIDs.end() ? 0 : found->second;
  }
};

// One round of the four lists; `done` runs on the main loop when every list came.
struct PulseQuery {
  PulseView view;
  int outstanding = 4;
  bool failed = false;
  std::function<void(const PulseQuery&)> done;

  void finishOne(bool ok) {
    if (!ok) failed = true;
    if (--outstanding == 0 && done) done(*this);
  }
};

// Asks `context` (ready, its main loop locked) for the lists; `done` runs on the main loop once all came,
// and the round frees itself after it. False when nothing could be asked.
bool askPulseView(pa_context* context, std::function<void(const PulseQuery&)> done);

}  // namespace quorvel
