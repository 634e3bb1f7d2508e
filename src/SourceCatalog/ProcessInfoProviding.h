#pragma once
// The owner resolver's window on running processes. Every question gets a value or nothing: an ended
// process, a denied read or a missing file is nothing, never an error.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "SourceCatalog/BundleInfo.h"
#include "SourceCatalog/RunningAppInfo.h"

namespace quorvel {

class ProcessInfoProviding {
 public:
  virtual ~ProcessInfoProviding() = default;

  virtual std::optional<std::int32_t> parentPID(std::int32_t pid) const = 0;
  virtual std::optional<std::string> executablePath(std::int32_t pid) const = 0;
  virtual std::optional<std::string> commandName(std::int32_t pid) const = 0;
  virtual std::optional<RunningAppInfo> runningApplication(std::int32_t pid) const = 0;
  // May hold applications that are not regular; the resolver picks the regular ones itself.
  virtual std::vector<RunningAppInfo> regularApplications() const = 0;
  virtual std::optional<BundleInfo> bundleInfo(const std::filesystem::path& url) const = 0;
};

}  // namespace quorvel
