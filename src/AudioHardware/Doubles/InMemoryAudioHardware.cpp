/*
 * Plays the sound server from maps in memory. Each overridden call takes mutex_, lets an injected
 * failure answer first and only then looks at the stored properties or registrations. Storing a
 * property calls no listener; a test announces a change by calling notify. Listeners run under
 * delivery_ but without mutex_, so they may read and write properties. Where both locks are
 * needed, delivery_ is taken first, and that order must be kept to avoid a deadlock.
 */
#include "AudioHardware/Doubles/InMemoryAudioHardware.h"

#include <algorithm>
#include <cstring>

namespace quorvel {

// Replaces whatever the address held, a text included, because a Value stored here has either
// bytes or a text and not both.
void InMemoryAudioHardware::setBytes(AudioObjectID object, AudioObjectPropertyAddress address,
                                     std::vector<std::byte> bytes) {
  std::lock_guard lock(mutex_);
  properties_[{object, keyOf(address)}] = Value{std::move(bytes), std::nullopt};
}

void InMemoryAudioHardware::setText(AudioObjectID object, AudioObjectPropertyAddress address,
                                    std::optional<std::string> text) {
  std::lock_guard lock(mutex_);
  // The outer optional is set even when text is none, which marks a text property that holds no
  // text.
  properties_[{object, keyOf(address)}] = Value{std::nullopt, std::move(text)};
}

void InMemoryAudioHardware::removeObject(AudioObjectID object) {
  std::lock_guard lock(mutex_);
  // The key starts with the object, so its properties go in every scope and element. Registrations
  // stay, and notify still reaches them.
  std::erase_if(properties_, [&](const auto& entry) { return entry.first.first == object; });
}

void InMemoryAudioHardware::fail(Call call, AudioObjectID object, std::uint32_t selector, AudioStatus status,
                                 int times) {
  std::lock_guard lock(mutex_);
  // Failures queue up: two entries for the same call, object and selector are answered in the
  // order they were added.
  failures_.push_back({call, object, selector, status, times});
}

// The first matching entry decides. It is checked before the property is looked up, so a failure
// can be injected for a property that was never set.
std::optional<AudioStatus> InMemoryAudioHardware::failure(Call call, AudioObjectID object, std::uint32_t selector) {
  for (auto it = failures_.begin(); it != failures_.end(); ++it) {
    if (it->call != call || it->object != object || it->selector != selector) continue;
    // Copied first, because erasing the entry invalidates the iterator.
    const AudioStatus status = it->status;
    // A count of 2 drops to 1 on the first match and to 0 on the second, which removes the entry.
    // A negative count is never lowered, so the entry stays.
    if (it->times > 0 && --it->times == 0) failures_.erase(it);
    return status;
  }
  return std::nullopt;
}

Expected<std::vector<std::byte>, AudioStatus> InMemoryAudioHardware::bytes(AudioObjectID object,
                                                                           AudioObjectPropertyAddress address,
                                                                           std::span<const std::byte> qualifier) const {
  // A qualifier without an answer of its own falls through to the plain value, so tests need
  // qualified values only where the answer differs.
  if (!qualifier.empty()) {
    const auto found =
        qualified_.find({object, keyOf(address), std::vector<std::byte>(qualifier.begin(), qualifier.end())});
    if (found != qualified_.end()) return found->second;
  }
  const auto found = properties_.find({object, keyOf(address)});
  if (found == properties_.end()) return unexpected(AudioStatusCode::unknownProperty);
  // A text property has no bytes, so asking its size or data gives badPropertySize and not
  // unknownProperty.
  if (!found->second.bytes) return unexpected(AudioStatusCode::badPropertySize);
  return *found->second.bytes;
}

bool InMemoryAudioHardware::hasProperty(AudioObjectID object, AudioObjectPropertyAddress address) {
  std::lock_guard lock(mutex_);
  // This call can return no status, so an injected failure shows as a missing property and its
  // status is lost.
  if (failure(Call::hasProperty, object, address.selector)) return false;
  return properties_.contains({object, keyOf(address)});
}

Expected<bool, AudioStatus> InMemoryAudioHardware::isPropertySettable(AudioObjectID object,
                                                                      AudioObjectPropertyAddress address) {
  std::lock_guard lock(mutex_);
  if (auto status = failure(Call::settable, object, address.selector)) return unexpected(*status);
  if (!properties_.contains({object, keyOf(address)})) return unexpected(AudioStatusCode::unknownProperty);
  // Every stored property counts as settable; a test that needs a refusal injects a failure.
  return true;
}

Expected<std::uint32_t, AudioStatus> InMemoryAudioHardware::propertyDataSize(AudioObjectID object,
                                                                             AudioObjectPropertyAddress address,
                                                                             std::span<const std::byte> qualifier) {
  std::lock_guard lock(mutex_);
  // Size and data have separate failure kinds, so a test can let the size query succeed and make
  // the fetch after it fail.
  if (auto status = failure(Call::size, object, address.selector)) return unexpected(*status);
  auto found = bytes(object, address, qualifier);
  if (!found) return unexpected(found.error());
  return static_cast<std::uint32_t>(found->size());
}

Expected<std::uint32_t, AudioStatus> InMemoryAudioHardware::propertyData(AudioObjectID object,
                                                                         AudioObjectPropertyAddress address,
                                                                         std::span<const std::byte> qualifier,
                                                                         std::span<std::byte> data) {
  std::lock_guard lock(mutex_);
  if (auto status = failure(Call::data, object, address.selector)) return unexpected(*status);
  auto found = bytes(object, address, qualifier);
  if (!found) return unexpected(found.error());
  // A buffer that is too small gets the front part and no error: 8 stored bytes and room for 4
  // copy 4 and return 4.
  const std::size_t count = std::min(found->size(), data.size());
  std::memcpy(data.data(), found->data(), count);
  return static_cast<std::uint32_t>(count);
}

Expected<std::optional<std::string>, AudioStatus> InMemoryAudioHardware::propertyText(
    AudioObjectID object, AudioObjectPropertyAddress address) {
  std::lock_guard lock(mutex_);
  if (auto status = failure(Call::text, object, address.selector)) return unexpected(*status);
  const auto found = properties_.find({object, keyOf(address)});
  if (found == properties_.end()) return unexpected(AudioStatusCode::unknownProperty);
  // A property stored as bytes has no text and reads as none, not as an error.
  return found->second.text.value_or(std::nullopt);
}

Expected<void, AudioStatus> InMemoryAudioHardware::setPropertyData(AudioObjectID object,
                                                                   AudioObjectPropertyAddress address,
                                                                   std::span<const std::byte> data) {
  std::lock_guard lock(mutex_);
  if (auto status = failure(Call::set, object, address.selector)) return unexpected(*status);
  // Creates the property if it is missing and turns a text property into bytes; neither the length
  // nor the former content is checked.
  properties_[{object, keyOf(address)}] = Value{std::vector<std::byte>(data.begin(), data.end()), std::nullopt};
  return {};
}

Expected<void, AudioStatus> InMemoryAudioHardware::addPropertyListener(AudioObjectID object,
                                                                       AudioObjectPropertyAddress address,
                                                                       ListenerProc proc, void* clientData) {
  std::lock_guard lock(mutex_);
  if (auto status = failure(Call::addListener, object, address.selector)) return unexpected(*status);
  // Duplicates are kept, so a listener registered twice is called twice and has to be removed
  // twice.
  registrations_.push_back({object, address, proc, clientData});
  return {};
}

Expected<void, AudioStatus> InMemoryAudioHardware::removePropertyListener(AudioObjectID object,
                                                                          AudioObjectPropertyAddress address,
                                                                          ListenerProc proc, void* clientData) {
  // Waits for a running notify to end. A listener must therefore not remove registrations from
  // within its own call: the thread already holds delivery_, and the mutex is not recursive.
  std::lock_guard delivering(delivery_);
  std::lock_guard lock(mutex_);
  if (auto status = failure(Call::removeListener, object, address.selector)) return unexpected(*status);
  // All four parts must match, clientData included, and only the first match is removed.
  const auto found = std::find_if(registrations_.begin(), registrations_.end(), [&](const Registration& entry) {
    return entry.object == object && entry.address == address && entry.proc == proc && entry.clientData == clientData;
  });
  if (found == registrations_.end()) return unexpected(AudioStatusCode::illegalOperation);
  registrations_.erase(found);
  return {};
}

// Passes the addresses on as given and does not compare them with the address of a registration,
// so a listener hears of changes to other properties of its object too.
void InMemoryAudioHardware::notify(AudioObjectID object, const std::vector<AudioObjectPropertyAddress>& addresses) {
  std::lock_guard delivering(delivery_);
  std::vector<Registration> called;
  {
    // Copied under the lock and called after its release, since a listener that reads a property
    // takes mutex_ itself. A listener added during the calls is first reached by the next notify.
    std::lock_guard lock(mutex_);
    std::copy_if(registrations_.begin(), registrations_.end(), std::back_inserter(called),
                 [&](const Registration& entry) { return entry.object == object; });
  }
  for (const Registration& entry : called) entry.proc(object, addresses, entry.clientData);
}

// Counts registrations of all objects, duplicates included, which lets a test check that every
// listener was removed.
std::size_t InMemoryAudioHardware::listenerCount() const {
  std::lock_guard lock(mutex_);
  return registrations_.size();
}

}  // namespace quorvel
