#pragma once
// The whole process's processor time, sampled at two moments and compared.
#include <nlohmann/json_fwd.hpp>

namespace quorvel {

struct CPUSample {
  double userSeconds = 0;
  double systemSeconds = 0;
  // On the continuous clock, which runs on while the computer sleeps.
  double wallSeconds = 0;
  bool operator==(const CPUSample&) const = default;
};

struct CPUUsage {
  double userSeconds = 0;
  double systemSeconds = 0;
  double wallSeconds = 0;
  double percentOfOneCore = 0;
  bool operator==(const CPUUsage&) const = default;
};

namespace ProcessCPUMeter {

CPUSample sample();
// Processor times never go below 0; the percentage is 0 over no wall time.
CPUUsage usage(const CPUSample& from, const CPUSample& to);

}  // namespace ProcessCPUMeter

void to_json(nlohmann::ordered_json& json, const CPUUsage& usage);
void from_json(const nlohmann::json& json, CPUUsage& usage);

}  // namespace quorvel
