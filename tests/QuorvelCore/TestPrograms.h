#pragma once
// Programs the live tests start beside themselves (a sound server, players, pactl): starting them with
// extra environment and an optional log, ending them, and waiting for what they bring about with a
// bound that only a hang reaches.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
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

// -1 when it could not be started; `log`, when given, takes its output (appended).
pid_t spawnProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment,
                   const std::filesystem::path& log = {});
// Asks it to end and waits for it; nothing for -1.
void endProgram(pid_t pid);

}  // namespace quorvel::testing
