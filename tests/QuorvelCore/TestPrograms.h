#pragma once
// Programs the live tests start beside themselves (a sound server, players, pactl): starting them with
// extra environment and an optional log, ending them, and waiting for what they bring about with a
// bound that only a hang reaches.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Support/Eventually.h"
#include "Support/Patience.h"

namespace quorvel::testing {

// -1 when it could not be started; `log`, when given, takes its output (appended).
pid_t spawnProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment,
                   const std::filesystem::path& log = {});
// Asks it to end and waits for it; nothing for -1.
void endProgram(pid_t pid);

}  // namespace quorvel::testing
