#pragma once
// A PulseAudio daemon of the test's own, in a private runtime folder, with one float 48 kHz stereo null
// sink, with the sine players started against it and pactl asked about it; it can be stopped and started
// again, as a sound server that goes away and comes back.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "QuorvelCore/TestPrograms.h"

namespace quorvel::testing {

class PulseTestServer {
 public:
  static constexpr const char* sinkName = "quorvel_tap";

  explicit PulseTestServer(std::filesystem::path folder);
  ~PulseTestServer();
  PulseTestServer(const PulseTestServer&) = delete;
  PulseTestServer& operator=(const PulseTestServer&) = delete;

  // Also points this process's PULSE_SERVER at it. True once it answers.
  bool start();
  void stop();
  std::string address() const;

  // The sine player (tests/Capture/Live/SinePlayer.cpp) on `sink` with the given tones.
  pid_t startPlayer(const std::vector<std::string>& tones, const std::string& sink = sinkName);
  // Opens the inputs of the player's later tones.
  static void openLaterInputs(pid_t player);
  void endPlayer(pid_t player);
  // pactl's output, or nothing when it failed.
  std::optional<std::string> pactl(const std::vector<std::string>& arguments);

 private:
  std::filesystem::path folder_;
  pid_t pid_ = -1;
  std::vector<pid_t> players_;
  int pactlRuns_ = 0;
};

}  // namespace quorvel::testing
