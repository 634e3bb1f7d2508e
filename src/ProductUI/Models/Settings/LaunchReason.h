#pragma once
// Who started this run of the application: the person, or the desktop at login.
namespace quorvel {

enum class LaunchReason { person, login };

// A run started at login keeps its windows closed.
constexpr bool showsWindows(LaunchReason reason) { return reason == LaunchReason::person; }

}  // namespace quorvel
