#pragma once
// The sound-server layer in memory: properties are byte strings or texts that a test sets, any call
// can be told to fail with a status, and notify() plays a change to the registered listeners on the
// calling thread.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "AudioHardware/AudioHardware.h"

namespace quorvel {

class InMemoryAudioHardware final : public AudioHardware {
 public:
  enum class Call { hasProperty, settable, size, data, text, set, addListener, removeListener };

  template <class T>
  void setValue(AudioObjectID object, AudioObjectPropertyAddress address, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* bytes = reinterpret_cast<const std::byte*>(&value);
    setBytes(object, address, std::vector<std::byte>(bytes, bytes + sizeof(T)));
  }
  template <class T>
  void setArray(AudioObjectID object, AudioObjectPropertyAddress address, const std::vector<T>& values) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* bytes = reinterpret_cast<const std::byte*>(values.data());
    setBytes(object, address, std::vector<std::byte>(bytes, bytes + values.size() * sizeof(T)));
  }
  void setBytes(AudioObjectID object, AudioObjectPropertyAddress address, std::vector<std::byte> bytes);
  // A text property; none is a property that holds no text.
  void setText(AudioObjectID object, AudioObjectPropertyAddress address, std::optional<std::string> text);
  // The answer for one qualifier (compared byte by byte), in place of the property's plain value.
  template <class Q, class T>
  void setQualifiedValue(AudioObjectID object, AudioObjectPropertyAddress address, const Q& qualifier, const T& value) {
    const auto* key = reinterpret_cast<const std::byte*>(&qualifier);
    const auto* bytes = reinterpret_cast<const std::byte*>(&value);
    std::lock_guard lock(mutex_);
    qualified_[{object, keyOf(address), std::vector<std::byte>(key, key + sizeof(Q))}] =
        std::vector<std::byte>(bytes, bytes + sizeof(T));
  }
  // Every property of the object goes.
  void removeObject(AudioObjectID object);
  // The next call of `call` on that object and selector (any scope and element) answers `status`;
  // `times` < 0 fails every such call.
  void fail(Call call, AudioObjectID object, std::uint32_t selector, AudioStatus status, int times = 1);

  // Calls every listener registered on the object with `addresses`.
  void notify(AudioObjectID object, const std::vector<AudioObjectPropertyAddress>& addresses);
  std::size_t listenerCount() const;

  bool hasProperty(AudioObjectID object, AudioObjectPropertyAddress address) override;
  Expected<bool, AudioStatus> isPropertySettable(AudioObjectID object, AudioObjectPropertyAddress address) override;
  Expected<std::uint32_t, AudioStatus> propertyDataSize(AudioObjectID object, AudioObjectPropertyAddress address,
                                                        std::span<const std::byte> qualifier) override;
  Expected<std::uint32_t, AudioStatus> propertyData(AudioObjectID object, AudioObjectPropertyAddress address,
                                                    std::span<const std::byte> qualifier,
                                                    std::span<std::byte> data) override;
  Expected<std::optional<std::string>, AudioStatus> propertyText(AudioObjectID object,
                                                                 AudioObjectPropertyAddress address) override;
  Expected<void, AudioStatus> setPropertyData(AudioObjectID object, AudioObjectPropertyAddress address,
                                              std::span<const std::byte> data) override;
  Expected<void, AudioStatus> addPropertyListener(AudioObjectID object, AudioObjectPropertyAddress address,
                                                  ListenerProc proc, void* clientData) override;
  Expected<void, AudioStatus> removePropertyListener(AudioObjectID object, AudioObjectPropertyAddress address,
                                                     ListenerProc proc, void* clientData) override;

 private:
  using Key = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>;
  static Key keyOf(AudioObjectPropertyAddress address) { return {address.selector, address.scope, address.element}; }
  struct Value {
    std::optional<std::vector<std::byte>> bytes;
    std::optional<std::optional<std::string>> text;
  };
  struct Failure {
    Call call;
    AudioObjectID object;
    std::uint32_t selector;
    AudioStatus status;
    int times;
  };
  struct Registration {
    AudioObjectID object;
    AudioObjectPropertyAddress address;
    ListenerProc proc;
    void* clientData;
  };

  // The injected failure for this call, used up; the caller holds mutex_.
  std::optional<AudioStatus> failure(Call call, AudioObjectID object, std::uint32_t selector);
  // The property's bytes for the qualifier; the caller holds mutex_.
  Expected<std::vector<std::byte>, AudioStatus> bytes(AudioObjectID object, AudioObjectPropertyAddress address,
                                                      std::span<const std::byte> qualifier) const;

  mutable std::mutex mutex_;
  std::map<std::pair<AudioObjectID, Key>, Value> properties_;
  std::map<std::tuple<AudioObjectID, Key, std::vector<std::byte>>, std::vector<std::byte>> qualified_;
  std::vector<Failure> failures_;
  std::vector<Registration> registrations_;
  // Held while listeners are called, so that a removed registration is never called afterwards.
  std::mutex delivery_;
};

}  // namespace quorvel
