/*
 * Takes readings of the process's accumulated processor time beside a wall clock, and turns two of
 * them into a usage. A single sample means little: both clocks count from origins of their own, so
 * only differences count, with the earlier sample passed first.
 */
#include "Capture/ProcessCPUMeter.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

#include "QuorvelCore/Concurrency/Clocks.h"
#include "QuorvelCore/Json/JsonFields.h"

namespace quorvel {
namespace {

double seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1'000'000.0;
}

}  // namespace

CPUSample ProcessCPUMeter::sample() {
  CPUSample result;
  result.wallSeconds = std::chrono::duration<double>(ContinuousClock::now().time_since_epoch()).count();
  rusage usage{};
  // On failure both times stay 0, and usage clamps the negative difference if this was the later
  // sample.
  if (getrusage(RUSAGE_SELF, &usage) == 0) {
    result.userSeconds = seconds(usage.ru_utime);
    result.systemSeconds = seconds(usage.ru_stime);
  }
  return result;
}

CPUUsage ProcessCPUMeter::usage(const CPUSample& from, const CPUSample& to) {
  CPUUsage result;
  result.userSeconds = std::max(to.userSeconds - from.userSeconds, 0.0);
  result.systemSeconds = std::max(to.systemSeconds - from.systemSeconds, 0.0);
  result.wallSeconds = to.wallSeconds - from.wallSeconds;
  // 1.5 s user and 0.5 s system over 4 s give 50; several busy threads can exceed 100, as 6 s over
  // 2 s give 300.
  result.percentOfOneCore =
      result.wallSeconds > 0 ? (result.userSeconds + result.systemSeconds) * 100 / result.wallSeconds : 0.0;
  return result;
}

void to_json(nlohmann::ordered_json& json, const CPUUsage& usage) {
  json = nlohmann::ordered_json{{"userSeconds", usage.userSeconds},
                                {"systemSeconds", usage.systemSeconds},
                                {"wallSeconds", usage.wallSeconds},
                                {"percentOfOneCore", usage.percentOfOneCore}};
}

// The percentage is taken as stored, not worked out again from the times.
void from_json(const nlohmann::json& json, CPUUsage& usage) {
  JsonFields::requireObject(json, "CPU usage");
  usage.userSeconds = JsonFields::number(json, "userSeconds");
  usage.systemSeconds = JsonFields::number(json, "systemSeconds");
  usage.wallSeconds = JsonFields::number(json, "wallSeconds");
  usage.percentOfOneCore = JsonFields::number(json, "percentOfOneCore");
}

}  // namespace quorvel
