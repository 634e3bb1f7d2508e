/*
 * Answers process questions from facts a test stored beforehand and counts each question. Setters
 * and queries take the same mutex, so a test may change facts while a resolver on another thread
 * asks. A query counts itself before it looks anything up, so questions about unknown processes
 * count too.
 */
#include "SourceCatalog/Doubles/FakeProcessInfoProvider.h"

namespace quorvel {

// Replaces the whole record of the PID, its application included: called after addApplication()
// for the same PID, it changes what runningApplication() answers, while regularApplications() goes
// on listing the application.
void FakeProcessInfoProvider::setProcess(std::int32_t pid, Process process) {
  const std::lock_guard lock(mutex_);
  processes_[pid] = std::move(process);
}

void FakeProcessInfoProvider::addApplication(RunningAppInfo app) {
  const std::lock_guard lock(mutex_);
  // Must stay a copy, since the next line moves `app` away. Parent, executable and command set
  // earlier for the PID are kept.
  processes_[app.pid].application = app;
  applications_.push_back(std::move(app));
}

void FakeProcessInfoProvider::setBundle(BundleInfo bundle) {
  const std::lock_guard lock(mutex_);
  // The key is still intact here: std::move is only a cast, and the fields leave `bundle` in the
  // assignment, after the map slot is chosen.
  bundles_[bundle.url] = std::move(bundle);
}

FakeProcessInfoProvider::Calls FakeProcessInfoProvider::calls() const {
  const std::lock_guard lock(mutex_);
  return calls_;
}

const FakeProcessInfoProvider::Process* FakeProcessInfoProvider::find(std::int32_t pid) const {
  const auto found = processes_.find(pid);
  return found == processes_.end() ? nullptr : &found->second;
}

std::optional<std::int32_t> FakeProcessInfoProvider::parentPID(std::int32_t pid) const {
  const std::lock_guard lock(mutex_);
  ++calls_.parentPID;
  const Process* process = find(pid);
  return process != nullptr ? process->parent : std::nullopt;
}

std::optional<std::string> FakeProcessInfoProvider::executablePath(std::int32_t pid) const {
  const std::lock_guard lock(mutex_);
  ++calls_.executablePath;
  const Process* process = find(pid);
  return process != nullptr ? process->executable : std::nullopt;
}

std::optional<std::string> FakeProcessInfoProvider::commandName(std::int32_t pid) const {
  const std::lock_guard lock(mutex_);
  ++calls_.commandName;
  const Process* process = find(pid);
  return process != nullptr ? process->command : std::nullopt;
}

std::optional<RunningAppInfo> FakeProcessInfoProvider::runningApplication(std::int32_t pid) const {
  const std::lock_guard lock(mutex_);
  ++calls_.runningApplication;
  const Process* process = find(pid);
  return process != nullptr ? process->application : std::nullopt;
}

std::vector<RunningAppInfo> FakeProcessInfoProvider::regularApplications() const {
  const std::lock_guard lock(mutex_);
  ++calls_.regularApplications;
  return applications_;
}

std::optional<BundleInfo> FakeProcessInfoProvider::bundleInfo(const std::filesystem::path& url) const {
  const std::lock_guard lock(mutex_);
  ++calls_.bundleInfo;
  const auto found = bundles_.find(url);
  if (found == bundles_.end()) return std::nullopt;
  return found->second;
}

}  // namespace quorvel
