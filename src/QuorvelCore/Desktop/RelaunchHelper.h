#pragma once
// Relaunching the application after it quits. A short POSIX shell script, started as a process of its
// own before quitting, waits for "go" on its standard input, then for the old process to end (bounded),
// then opens the application again (bounded retries). Nothing is spliced into the script: the process
// id, the paths and the budget reach it as positional parameters.
//
// On Linux the application is its installed executable: the "bundle path" is the absolute path of that
// executable, and its information file is the `Info.json` in the same folder. `executableOpener` runs
// the executable named by its only argument; since it waits while the application runs, the script
// stays the relaunched application's parent, and an application that ends with a failure status counts
// as a failed attempt and is started again, up to `openAttempts` times.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::RelaunchHelper {

inline constexpr int openAttempts = 5;
// Polls of 0.1 seconds to wait for the old process: 30 seconds.
inline constexpr std::int64_t defaultExitBudget = 300;
inline constexpr std::string_view executableOpener = "/usr/bin/env";

// Parameters: $0 the product slug + "-restart", $1 the quitting process id, $2 the executable to open,
// $3 the opener, $4 the exit budget. Ends with 0 after opening, or when not told "go" before its input
// closes; with 1 when the old process outlives the budget or every attempt to open fails.
const std::string& script();

// The argument list for `/bin/sh`: "-c", the script, then its five parameters. Both paths must be
// absolute, as `bundleIsInPlace` demands, so that neither is looked up in PATH nor read as an option.
std::vector<std::string> arguments(std::int32_t pid, std::string_view bundlePath, std::string_view opener,
                                   std::int64_t exitBudget = defaultExitBudget);

// True when `executable` is an absolute path to an executable regular file whose neighbouring
// `Info.json` is a JSON object with the text "BundleIdentifier" equal to `identifier` (exactly, letter
// case included). Every failure, an absent identifier included, gives false.
bool bundleIsInPlace(const std::filesystem::path& executable, const std::optional<std::string>& identifier);

}  // namespace quorvel::RelaunchHelper
