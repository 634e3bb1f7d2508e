/*
 * Keeps the facts for the fake provider in maps keyed by PID and by bundle path, all behind one
 * mutex that the const queries lock as well.
 */
#pragma once
// Made-up processes for the owner resolver: every fact set by the test, every question counted.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "SourceCatalog/ProcessInfoProviding.h"

namespace quorvel {

class FakeProcessInfoProvider final : public ProcessInfoProviding {
 public:
  // A field left empty is answered as nothing, just as for a PID that was never set.
  struct Process {
    std::optional<std::int32_t> parent;
    std::optional<std::string> executable;
    std::optional<std::string> command;
    std::optional<RunningAppInfo> application;
  };
  struct Calls {
    int parentPID = 0;
    int executablePath = 0;
    int commandName = 0;
    int runningApplication = 0;
    int regularApplications = 0;
    int bundleInfo = 0;
  };

  void setProcess(std::int32_t pid, Process process);
  // Also answered by runningApplication() for its PID.
  void addApplication(RunningAppInfo app);
  void setBundle(BundleInfo bundle);
  // Returns a copy taken under the lock, so the counts belong to one moment and do not move on
  // while a test compares them.
  Calls calls() const;

  std::optional<std::int32_t> parentPID(std::int32_t pid) const override;
  std::optional<std::string> executablePath(std::int32_t pid) const override;
  std::optional<std::string> commandName(std::int32_t pid) const override;
  std::optional<RunningAppInfo> runningApplication(std::int32_t pid) const override;
  std::vector<RunningAppInfo> regularApplications() const override;
  std::optional<BundleInfo> bundleInfo(const std::filesystem::path& url) const override;

 private:
  // Call with `mutex_` held and use the pointer before releasing it: a later setProcess() may
  // overwrite the record it points to.
  const Process* find(std::int32_t pid) const;

  mutable std::mutex mutex_;
  std::map<std::int32_t, Process> processes_;
  std::vector<RunningAppInfo> applications_;
  std::map<std::filesystem::path, BundleInfo> bundles_;
  // Mutable because the interface's questions are const, yet each one raises its counter.
  mutable Calls calls_;
};

}  // namespace quorvel
