/*
 * Plays a capture device from scripted answers, with no audio system behind it. Most steps first
 * pass through enter(), which logs the call, waits while the step is blocked and returns a
 * scripted status; the step then takes a lock again to change state. Script and recorded results
 * lie under mutex_, the installed context and the running flag under ioMutex_, and no method holds
 * both at once. Calls to cycle() reach the context between a successful createIOProc() and
 * startDevice() and the matching stop or destroy.
 */
#include "Capture/Doubles/ScriptedCaptureBackend.h"

#include <algorithm>

#include "Capture/IOContext.h"

namespace quorvel {

ScriptedCaptureBackend::ScriptedCaptureBackend() {
  // The last number is the bytes of one frame: 2 channels of 4-byte floats make 8.
  tap_ = ProcessTap{tapID, "scripted-tap", TapFormat{48000, 2, true, true, 8}};
  aggregate_.id = aggregateID;
  aggregate_.uid = "scripted-capture";
  aggregate_.info.id = aggregateID;
  aggregate_.info.uid = aggregate_.uid;
  aggregate_.info.nominalSampleRate = 48000;
  aggregate_.info.bufferFrameSize = 480;
  aggregate_.info.isAlive = true;
  aggregate_.info.hasInputStreams = true;
  aggregate_.inputBufferChannels = {2};
}

void ScriptedCaptureBackend::setTap(ProcessTap tap) {
  const std::lock_guard lock(mutex_);
  tap_ = std::move(tap);
}

void ScriptedCaptureBackend::setAggregate(AggregateDevice aggregate) {
  const std::lock_guard lock(mutex_);
  aggregate_ = std::move(aggregate);
}

void ScriptedCaptureBackend::setCurrentTapFormat(std::optional<TapFormat> format) {
  const std::lock_guard lock(mutex_);
  currentFormat_ = format;
  // The flag is needed because an empty format is itself an answer; without it, tapFormat() could
  // not tell "unreadable" from "not scripted".
  formatScripted_ = true;
}

void ScriptedCaptureBackend::refuse(Step step, CaptureError error) {
  const std::lock_guard lock(mutex_);
  // A later refusal for the same step replaces the earlier one, as fail() does with a status.
  refusals_.insert_or_assign(step, std::move(error));
}

void ScriptedCaptureBackend::fail(Step step, AudioStatus status) {
  const std::lock_guard lock(mutex_);
  failures_.insert_or_assign(step, status);
}

void ScriptedCaptureBackend::block(Step step) {
  const std::lock_guard lock(mutex_);
  blocked_.insert(step);
}

void ScriptedCaptureBackend::release(Step step) {
  {
    const std::lock_guard lock(mutex_);
    blocked_.erase(step);
  }
  changed_.notify_all();
}

bool ScriptedCaptureBackend::waitUntilCalled(Step step, std::chrono::nanoseconds timeout) const {
  std::unique_lock lock(mutex_);
  // The log is searched before any waiting, so a step called earlier returns true at once. A
  // second call of a step cannot be told from its first.
  return changed_.wait_for(lock, timeout, [&] { return std::ranges::find(calls_, step) != calls_.end(); });
}

std::vector<ScriptedCaptureBackend::Step> ScriptedCaptureBackend::calls() const {
  const std::lock_guard lock(mutex_);
  return calls_;
}

std::optional<std::vector<std::uint32_t>> ScriptedCaptureBackend::restriction() const {
  const std::lock_guard lock(mutex_);
  return restriction_;
}

std::optional<TapMuteBehavior> ScriptedCaptureBackend::tapMute() const {
  const std::lock_guard lock(mutex_);
  return tapMute_;
}

std::optional<std::vector<AudioObjectID>> ScriptedCaptureBackend::tapProcesses() const {
  const std::lock_guard lock(mutex_);
  return tapProcesses_;
}

std::optional<AudioStatus> ScriptedCaptureBackend::enter(Step step) {
  std::unique_lock lock(mutex_);
  // The call is logged and announced before the wait, so waitUntilCalled() can see a step that is
  // still blocked.
  calls_.push_back(step);
  changed_.notify_all();
  // Waiting gives up mutex_, which lets release() and other steps go on. The same condition
  // variable wakes both kinds of waiter, so each rechecks its own condition.
  changed_.wait(lock, [&] { return !blocked_.contains(step); });
  const auto failure = failures_.find(step);
  return failure == failures_.end() ? std::nullopt : std::optional(failure->second);
}

bool ScriptedCaptureBackend::cycle(const InputBufferList& buffers, const InputTimeStamp& stamp) {
  // Held until captureInput() returns, so stopDevice() and destroyIOProc() cannot finish in the
  // middle of a cycle.
  const std::lock_guard lock(ioMutex_);
  if (!running_ || !context_) return false;
  captureInput(buffers, stamp, *context_);
  return true;
}

void ScriptedCaptureBackend::overload() {
  void* client = nullptr;
  {
    const std::lock_guard lock(mutex_);
    client = overloadClient_;
  }
  if (client != nullptr) countOverload(client);
}

// The status from enter() is dropped, so fail() has no effect on this step; an error comes from
// refuse(). The refusal is looked up after the wait, so one set while the step is blocked still
// counts.
Expected<ProcessTap, CaptureError> ScriptedCaptureBackend::makeTap(const CaptureSource&, TapMuteBehavior, bool) {
  (void)enter(Step::makeTap);
  const std::lock_guard lock(mutex_);
  if (const auto refusal = refusals_.find(Step::makeTap); refusal != refusals_.end()) {
    return unexpected(refusal->second);
  }
  return tap_;
}

Expected<AggregateDevice, CaptureError> ScriptedCaptureBackend::makeAggregate(const std::string&,
                                                                              AggregateComposition composition) {
  (void)enter(Step::makeAggregate);
  const std::lock_guard lock(mutex_);
  if (const auto refusal = refusals_.find(Step::makeAggregate); refusal != refusals_.end()) {
    return unexpected(refusal->second);
  }
  // A copy takes the requested composition, which leaves the scripted device as it was for the
  // next call.
  AggregateDevice made = aggregate_;
  made.composition = composition;
  return made;
}

Expected<IOProcID, AudioStatus> ScriptedCaptureBackend::createIOProc(AudioObjectID,
                                                                     std::shared_ptr<IOContext> context) {
  // A failed creation leaves any earlier context in place.
  if (const auto status = enter(Step::createIOProc)) return unexpected(*status);
  const std::lock_guard lock(ioMutex_);
  context_ = std::move(context);
  return procID;
}

Expected<void, AudioStatus> ScriptedCaptureBackend::restrictIOProc(AudioObjectID, IOProcID,
                                                                   const std::vector<std::uint32_t>& streamUsage) {
  if (const auto status = enter(Step::restrictIOProc)) return unexpected(*status);
  const std::lock_guard lock(mutex_);
  restriction_ = streamUsage;
  return {};
}

Expected<void, AudioStatus> ScriptedCaptureBackend::startDevice(AudioObjectID, IOProcID) {
  if (const auto status = enter(Step::startDevice)) return unexpected(*status);
  const std::lock_guard lock(ioMutex_);
  running_ = true;
  return {};
}

Expected<void, AudioStatus> ScriptedCaptureBackend::stopDevice(AudioObjectID, IOProcID) {
  const auto status = enter(Step::stopDevice);
  const std::lock_guard lock(ioMutex_);
  // The device stops even when the step is scripted to fail; the status is returned only
  // afterwards. Taking ioMutex_ first lets a cycle under way end.
  running_ = false;
  if (status) return unexpected(*status);
  return {};
}

Expected<void, AudioStatus> ScriptedCaptureBackend::destroyIOProc(AudioObjectID, IOProcID) {
  const auto status = enter(Step::destroyIOProc);
  const std::lock_guard lock(ioMutex_);
  running_ = false;
  // Drops this object's share of the context, also on a scripted failure, so that later cycles
  // return false.
  context_.reset();
  if (status) return unexpected(*status);
  return {};
}

void ScriptedCaptureBackend::destroyAggregate(AudioObjectID) { (void)enter(Step::destroyAggregate); }

void ScriptedCaptureBackend::destroyTap(AudioObjectID) { (void)enter(Step::destroyTap); }

std::optional<TapFormat> ScriptedCaptureBackend::tapFormat(AudioObjectID) {
  const std::lock_guard lock(mutex_);
  // Reads tap_ at each call, so without a scripted format a later setTap() changes the answer.
  return formatScripted_ ? currentFormat_ : std::optional(tap_.format);
}

Expected<void, AudioHardwareError> ScriptedCaptureBackend::setTapMute(AudioObjectID tap, TapMuteBehavior mute) {
  // On failure nothing is stored, so tapMute() still shows the last change that succeeded.
  if (const auto status = enter(Step::setTapMute)) {
    return unexpected(AudioHardwareError{*status, "setting the description of process tap " + std::to_string(tap)});
  }
  const std::lock_guard lock(mutex_);
  tapMute_ = mute;
  return {};
}

Expected<void, AudioHardwareError> ScriptedCaptureBackend::setTapProcesses(
    AudioObjectID tap, const std::vector<AudioObjectID>& processes) {
  if (const auto status = enter(Step::setTapProcesses)) {
    return unexpected(AudioHardwareError{*status, "setting the description of process tap " + std::to_string(tap)});
  }
  const std::lock_guard lock(mutex_);
  tapProcesses_ = processes;
  return {};
}

Expected<void, AudioStatus> ScriptedCaptureBackend::addOverloadListener(AudioObjectID, void* clientData) {
  if (const auto status = enter(Step::addOverloadListener)) return unexpected(*status);
  const std::lock_guard lock(mutex_);
  overloadClient_ = clientData;
  return {};
}

Expected<void, AudioStatus> ScriptedCaptureBackend::removeOverloadListener(AudioObjectID, void*) {
  const auto status = enter(Step::removeOverloadListener);
  const std::lock_guard lock(mutex_);
  // The client is forgotten even when a failure is reported, so overload() no longer touches the
  // caller's counter.
  overloadClient_ = nullptr;
  if (status) return unexpected(*status);
  return {};
}

}  // namespace quorvel
