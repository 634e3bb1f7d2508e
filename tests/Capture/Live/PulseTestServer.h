#pragma once
// A PulseAudio daemon of the test's own, in a private runtime folder, with one float 48 kHz stereo null
// sink, plus the helpers the live tests share: starting programs against it, asking pactl, and waiting
// for a condition with a bound only a hang reaches.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quorvel::testing {

inline constexpr auto livePatience = std::chrono::seconds(30);

// Asks `check` again until it holds or the patience runs out.
template <class Check>
bool eventually(Check check) {
  const auto until = std::chrono::steady_clock::now() + livePatience;
  while (std::chrono::steady_clock::now() < until) {
    if (check()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// -1 when it could not be started; `log`, when given, takes its output.
pid_t spawnProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment,
                   const std::filesystem::path& log = {});
void endProgram(pid_t pid);

class PulseTestServer {
 public:
  static constexpr const char* sinkName = "quorvel_tap";

  explicit PulseTestServer(std::filesystem::path folder);
  ~PulseTestServer();
  PulseTestServer(const PulseTestServer&) = delete;
  PulseTestServer& operator=(const PulseTestServer&) = delete;

  // Also points this process's PULSE_SERVER at it.
  bool start();
  std::string address() const;

  // The sine player (tests/Capture/Live/SinePlayer.cpp) on `sink` with the given tones.
  pid_t startPlayer(const std::vector<std::string>& tones, const std::string& sink = sinkName);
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
