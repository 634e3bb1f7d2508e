#pragma once
// How long a test waits for the state it needs before it calls the wait a hang. An honest run never
// reaches it, however busy the machine: it lies above CTest's per-test timeout (`QUORVEL_TEST_TIMEOUT`
// in cmake/QuorvelModules.cmake), so under CTest a stuck test ends as a timeout, and run by hand it
// ends with a failure that says it hung. Waits that end on the state return as soon as it holds.
#include <chrono>

namespace quorvel::testing {

inline constexpr std::chrono::seconds patience{1800};

// The same bound for Qt's waits, which count milliseconds in an int.
inline constexpr int patienceMs = static_cast<int>(std::chrono::milliseconds(patience).count());

}  // namespace quorvel::testing
