/*
 * Reacts to changes the sound server reports while a capture runs. Three listeners watch the
 * system object, the aggregate device and the tap; their handler filters the changed properties
 * and spawns a job on the session's executor, where propertiesChanged() picks the reaction. A
 * reaction either reports the change and lets the capture go on, or ends it through
 * stopInternally() with a reason for the final record. Events that explain a stop are yielded
 * before it, because the stream ends after `stopped`.
 */
#include <algorithm>

#include <fmt/format.h>

#include "AudioHardware/AudioDeviceInfo.h"
#include "AudioHardware/AudioObject.h"
#include "AudioHardware/AudioSystem.h"
#include "AudioHardware/PropertyListener.h"
#include "Capture/CaptureLog.h"
#include "Capture/CaptureSession.h"
#include "Capture/CaptureSourceBox.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {
namespace {

bool carriesSelector(const std::vector<std::uint32_t>& selectors, std::uint32_t selector) {
  return std::ranges::find(selectors, selector) != selectors.end();
}

}  // namespace

// A listener that cannot be installed is left out, so the result may hold fewer than three.
std::vector<std::shared_ptr<PropertyListener>> CaptureSession::installListeners(AudioObjectID aggregateID,
                                                                                AudioObjectID tapID) {
  std::vector<std::shared_ptr<PropertyListener>> installed;
  listen(installed, ListenedObject::system, AudioObjects::systemObject,
         {AudioProperty::processObjectList, AudioProperty::defaultOutputDevice, AudioProperty::serviceRestarted});
  listen(installed, ListenedObject::aggregate, aggregateID,
         {AudioProperty::deviceIsAlive, CaptureProperty::ioStoppedAbnormally, AudioProperty::nominalSampleRate});
  listen(installed, ListenedObject::tap, tapID, {CaptureProperty::tapFormat});
  return installed;
}

void CaptureSession::listen(std::vector<std::shared_ptr<PropertyListener>>& installed, ListenedObject object,
                            AudioObjectID id, std::vector<std::uint32_t> selectors) {
  // One registration for every property of the object, so that a change that touches several of them
  // reaches the reaction as one list, as the reactions' order of precedence needs; the handler keeps
  // the selectors listened to and only hops onto the actor. A session that is gone hears nothing.
  auto handler = [weak = weak_from_this(), object,
                  selectors = std::move(selectors)](std::vector<AudioObjectPropertyAddress> addresses) {
    std::vector<std::uint32_t> changed;
    for (const auto& address : addresses) {
      // The registration uses the wildcard selector, so addresses may name properties not asked
      // for. Those drop out here, and if none remain no job is spawned.
      if (carriesSelector(selectors, address.selector)) changed.push_back(address.selector);
    }
    // The session owns its listeners through running_, so a strong pointer stored in the handler
    // would form a cycle. The locked pointer goes into the job and keeps the session alive until
    // the reaction is done.
    const std::shared_ptr<CaptureSession> session = weak.lock();
    if (changed.empty() || !session) return;
    // A coroutine lambda's captures live in the closure, not in the coroutine frame, and `changed`
    // is passed on by reference. The closure must therefore last until the coroutine ends.
    auto react = [session, object, changed = std::move(changed)]() -> Task<void> {
      co_await session->propertiesChanged(object, changed);
    };
    spawn(session->executor_, std::move(react));
  };
  auto made = PropertyListener::make(backend_->hardware(), id, {AudioObjects::wildcard}, AudioObjects::globalScope,
                                     AudioObjects::mainElement, std::move(handler));
  // Not fatal: the capture goes on, but changes to this object bring no reaction.
  if (!made) {
    const std::string_view which = object == ListenedObject::system      ? "system"
                                   : object == ListenedObject::aggregate ? "aggregate"
                                                                         : "tap";
    captureLog()->error("{} listener not installed: {}", which, made.error().errorDescription());
    return;
  }
  installed.push_back(std::move(*made));
}

Task<void> CaptureSession::propertiesChanged(ListenedObject object, const std::vector<std::uint32_t>& selectors) {
  // The phase may have changed between the notification and this job's turn, and running_ is set
  // only while running or stopping.
  if (phase_ != Phase::running) co_return;
  switch (object) {
    case ListenedObject::system:
      co_await systemPropertiesChanged(selectors);
      break;
    case ListenedObject::aggregate:
      co_await aggregatePropertiesChanged(selectors);
      break;
    case ListenedObject::tap: {
      // checkTapFormat() takes a plain reference and may itself set off the teardown, so the copy
      // keeps the object alive until it returns.
      const std::shared_ptr<const Running> running = running_;
      co_await checkTapFormat(*running);
      break;
    }
  }
}

// The checks run in order of precedence, and the first that stops the capture ends the reaction.
// If one list carries both the process list and the default output, and the source has quit, the
// listener hears sourceEnded but no deviceChanged.
Task<void> CaptureSession::systemPropertiesChanged(const std::vector<std::uint32_t>& selectors) {
  if (carriesSelector(selectors, AudioProperty::serviceRestarted)) {
    co_await stopInternally(StopReason::audioSystemRestarted);
    co_return;
  }
  if (carriesSelector(selectors, AudioProperty::processObjectList) && sourceHasQuit()) {
    continuation_.yield(CaptureEvent::sourceEnded());
    co_await stopInternally(StopReason::sourceQuit);
    co_return;
  }
  if (!carriesSelector(selectors, AudioProperty::defaultOutputDevice)) co_return;
  const std::string label = defaultOutputLabel();
  if (configuration_.composition == AggregateComposition::clockedByDefaultOutput) {
    continuation_.yield(CaptureEvent::deviceChanged("The default output device is now " + label +
                                                    "; the clocked recording stops because its clock device changed."));
    co_await stopInternally(StopReason::outputDeviceChanged);
    co_return;
  }
  captureLog()->info("default output device changed to {}; capture continues", label);
  continuation_.yield(
      CaptureEvent::deviceChanged("The default output device is now " + label + "; recording continues."));
  // A new output device may bring another tap format, so the recording can still stop here after
  // the message that it continues.
  const std::shared_ptr<const Running> running = running_;
  co_await checkTapFormat(*running);
}

Task<void> CaptureSession::aggregatePropertiesChanged(const std::vector<std::uint32_t>& selectors) {
  if (carriesSelector(selectors, CaptureProperty::ioStoppedAbnormally)) {
    co_await stopInternally(StopReason::ioStoppedAbnormally);
    co_return;
  }
  if (carriesSelector(selectors, AudioProperty::deviceIsAlive)) {
    const auto alive = AudioObject(backend_->hardware(), running_->resources.aggregate.id)
                           .propertyValue<std::uint32_t>(AudioProperty::deviceIsAlive);
    // The notification says only that the property changed, so its value is read. A failed read
    // counts as a lost device, like 0; with 1 the reaction goes on to the sample rate.
    if (!alive || *alive == 0) {
      co_await stopInternally(StopReason::captureDeviceLost);
      co_return;
    }
  }
  // A rate change alone does not stop the capture; it stops only if the tap's format now differs
  // from the one at start.
  if (carriesSelector(selectors, AudioProperty::nominalSampleRate)) {
    const std::shared_ptr<const Running> running = running_;
    co_await checkTapFormat(*running);
  }
}

Task<void> CaptureSession::checkTapFormat(const Running& running) {
  const auto now = backend_->tapFormat(running.resources.tap.id);
  // Compares the format as it is now, so a change already reversed has no effect. A format that
  // cannot be read is no proof of a change and lets the capture run on. A tap set up at 48000 Hz
  // that now reports 44100 Hz goes on to the stop below.
  if (!now || *now == running.format) co_return;
  const std::string before = running.format.description();
  const std::string after = now->description();
  captureLog()->error("tap format changed from {} to {}; stopping", before, after);
  continuation_.yield(CaptureEvent::warning("The tapped audio changed to " + after +
                                            " while the recording was set up for " + before +
                                            "; the recording stops so the file stays correct."));
  co_await stopInternally(StopReason::tapFormatChanged);
}

// True only when every tapped process is gone. With objects 71 and 72 tapped, a current list of 72
// and 90 gives false, and one of just 90 gives true. An empty object list would also give true.
bool CaptureSession::sourceHasQuit() const {
  const CaptureSource source = tapped_->current();
  if (source.kind == CaptureSource::Kind::systemMix) return false;
  const auto current = AudioSystem::processObjectIDs(backend_->hardware());
  // A failed read must not pass for a vanished source, which would end a good recording.
  if (!current) return false;
  return std::ranges::none_of(
      source.objects, [&](AudioObjectID object) { return std::ranges::find(*current, object) != current->end(); });
}

std::string CaptureSession::defaultOutputLabel() const {
  const auto device = AudioSystem::defaultOutputDeviceID(backend_->hardware());
  // The outer test is for a failed read, the inner one for a read that found no default device.
  if (!device || !*device) return "no device";
  const auto info = AudioDeviceInfo::read(backend_->hardware(), **device);
  // Falls back step by step, from name to uid to the bare number, as in "device 57", so the
  // message still identifies the device.
  if (!info) return fmt::format("device {}", **device);
  return info->name.empty() ? info->uid : info->name;
}

}  // namespace quorvel
