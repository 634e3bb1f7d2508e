/*
 * Registers one target per selector with the audio hardware and turns the server's callbacks into
 * handler calls on a serial executor. A callback enters notify(), which keeps the addresses its
 * target serves and queues them for the executor. The targets of a listener hold the same Shared,
 * so one flag silences them together. cancel() clears that flag, gives the registrations back,
 * then finishes the stream if stream() made the listener.
 */
#include "AudioHardware/PropertyListener.h"

#include <algorithm>

#include "AudioHardware/AudioObject.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel {

// What every target of one listener shares: its executor, its handler and whether it still delivers.
struct PropertyListener::Shared {
  SerialExecutor executor{ProductIdentity::current().label("audio.listener")};
  Handler handler;
  std::mutex mutex;
  bool active = true;

  bool isActive() {
    std::lock_guard lock(mutex);
    return active;
  }
};

// The client data of one registration: the address it serves. Owned by the registration, freed once
// the server gave the registration back, kept for the rest of the process when it would not.
struct PropertyListener::Target {
  AudioObjectPropertyAddress address;
  // Held jointly, so that a target the server keeps after the listener is gone still finds a live
  // flag to read.
  std::shared_ptr<Shared> shared;

  // Wildcards count only on the registered side: a target with a wildcard scope and a fixed
  // element accepts its selector in any scope, but at no other element.
  bool matches(const AudioObjectPropertyAddress& other) const {
    return (address.selector == AudioObjects::wildcard || address.selector == other.selector) &&
           (address.scope == AudioObjects::wildcard || address.scope == other.scope) &&
           (address.element == AudioObjects::wildcardElement || address.element == other.element);
  }
};

// `hardware` is kept as a plain pointer and used again by cancel(), so it must outlive the
// listener.
PropertyListener::PropertyListener(AudioHardware& hardware, AudioObjectID objectID, std::shared_ptr<Shared> shared)
    : hardware_(&hardware), objectID_(objectID), shared_(std::move(shared)) {}

PropertyListener::~PropertyListener() { cancel(); }

void PropertyListener::notify(AudioObjectID, std::span<const AudioObjectPropertyAddress> addresses, void* clientData) {
  if (clientData == nullptr) return;
  const auto* target = static_cast<const Target*>(clientData);
  std::vector<AudioObjectPropertyAddress> matches;
  std::copy_if(addresses.begin(), addresses.end(), std::back_inserter(matches),
               [&](const AudioObjectPropertyAddress& address) { return target->matches(address); });
  if (matches.empty() || !target->shared->isActive()) return;
  // The task holds Shared and not the target, which may be deleted before the task runs.
  target->shared->executor.async([shared = target->shared, matches = std::move(matches)]() mutable {
    // Asked again, since cancel() may have come while the task waited in the queue.
    if (shared->isActive()) shared->handler(std::move(matches));
  });
}

Expected<std::shared_ptr<PropertyListener>, AudioHardwareError> PropertyListener::make(
    AudioHardware& hardware, AudioObjectID objectID, const std::vector<std::uint32_t>& selectors, std::uint32_t scope,
    std::uint32_t element, Handler handler) {
  const std::string object = std::to_string(objectID);
  if (selectors.empty()) {
    return unexpected(
        AudioHardwareError{AudioStatusCode::illegalOperation,
                           "registering a property listener on audio object " + object + " with no selectors"});
  }
  for (std::uint32_t selector : selectors) {
    if (selector == AudioProperty::deviceIsRunning || selector == AudioProperty::processorOverload) {
      return unexpected(AudioHardwareError{
          AudioStatusCode::illegalOperation,
          "registering a property listener for " + codeText(selector) + " on audio object " + object +
              ", which the sound server would call synchronously from its real-time thread"});
    }
  }
  auto shared = std::make_shared<Shared>();
  // Set before the first registration, because a notification can arrive as soon as a target is
  // added.
  shared->handler = std::move(handler);
  std::shared_ptr<PropertyListener> listener(new PropertyListener(hardware, objectID, shared));
  for (std::uint32_t selector : selectors) {
    const AudioObjectPropertyAddress address{selector, scope, element};
    auto* target = new Target{address, shared};
    if (auto added = hardware.addPropertyListener(objectID, address, notify, target); !added) {
      // This target never reached `registrations_`, so it is freed here, while cancel() takes back
      // the earlier ones. If the second of three selectors fails, the first is removed and the
      // third never tried.
      delete target;
      listener->cancel();
      return unexpected(AudioHardwareError{
          added.error(), "adding a listener for property " + addressText(address) + " of audio object " + object});
    }
    listener->addresses_.push_back(address);
    listener->registrations_.push_back(target);
  }
  return listener;
}

Expected<PropertyListener::Streaming, AudioHardwareError> PropertyListener::stream(
    AudioHardware& hardware, AudioObjectID objectID, const std::vector<std::uint32_t>& selectors, std::uint32_t scope,
    std::uint32_t element) {
  // Named apart rather than bound together, so that the lambdas below can capture the feed.
  auto pair = Events::make(StreamBuffering::bufferingNewest(64));
  Events events = std::move(pair.first);
  const auto feed = pair.second;
  auto made = make(hardware, objectID, selectors, scope, element,
                   [feed](std::vector<AudioObjectPropertyAddress> addresses) { feed.yield(std::move(addresses)); });
  if (!made) return unexpected(made.error());
  std::shared_ptr<PropertyListener> listener = std::move(*made);
  {
    std::lock_guard lock(listener->cancelMutex_);
    // In place before the termination handler below is set, so that a cancel coming from the
    // consumer's side finds it.
    listener->onCancel_ = [feed] { feed.finish(); };
  }
  std::weak_ptr<PropertyListener> weak = listener;
  // Weak, because the listener holds the feed through `onCancel_`: a strong reference here would
  // close a cycle, and dropping the listener would no longer cancel it.
  feed.setOnTermination([weak](StreamTermination) {
    if (auto alive = weak.lock()) alive->cancel();
  });
  return Streaming{std::move(listener), std::move(events)};
}

void PropertyListener::cancel() {
  std::function<void()> onCancel;
  {
    std::lock_guard lock(cancelMutex_);
    if (cancelled_) return;
    cancelled_ = true;
    // Moved out to run after the lock is released: if it led back into cancel() on this thread,
    // locking the mutex again would deadlock.
    onCancel = std::move(onCancel_);
  }
  {
    std::lock_guard lock(shared_->mutex);
    // Cleared ahead of the removals, so that notifications arriving during them are dropped and a
    // target the server keeps is already inert.
    shared_->active = false;
  }
  removeRegistrations();
  if (onCancel) onCancel();
}

void PropertyListener::keepForTheProcess(Target* target) {
  // The server may still call the target: it stays, inactive, for the rest of the process, held where it
  // is reachable rather than leaked. The registry is never destroyed, so that a call that comes while the
  // process exits still finds its target.
  static std::mutex mutex;
  static auto& kept = *new std::vector<Target*>;
  std::lock_guard lock(mutex);
  kept.push_back(target);
}

void PropertyListener::removeRegistrations() {
  for (Target* target : registrations_) {
    if (auto removed = hardware_->removePropertyListener(objectID_, target->address, notify, target); removed) {
      delete target;
    } else {
      const AudioHardwareError error{removed.error(), "removing the listener for property " +
                                                          addressText(target->address) + " of audio object " +
                                                          std::to_string(objectID_)};
      QuorvelCore::logger("AudioHardware")->error("{}", error.errorDescription());
      keepForTheProcess(target);
    }
  }
  registrations_.clear();
}

}  // namespace quorvel
