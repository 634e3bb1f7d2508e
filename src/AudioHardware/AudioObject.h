/*
 * Gives typed access to the properties of one audio object, known by its id and a borrowed
 * AudioHardware. The public templates turn values and qualifiers into byte spans and pass them to
 * private functions that know no types, which keeps the size checks in one place. Nothing is
 * cached: a read goes to the layer again, and the two fields are the only state. Where scope and
 * element have defaults, leaving them out means the global scope and the main element.
 */
#pragma once
// The property operations of one object of the sound-server layer, each failure an
// AudioHardwareError whose operation names the property, scope, element and object.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "AudioHardware/AudioHardware.h"
#include "AudioHardware/AudioHardwareError.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

// The name a value type goes by in size-mismatch messages.
template <class T>
struct AudioPropertyType;
// The primary template has no definition, so propertyValue<T> compiles only for types specialised
// here, and a new value type needs its own entry. propertyArray and setPropertyValue do without
// one.
template <>
struct AudioPropertyType<std::uint32_t> {
  static constexpr std::string_view name = "UInt32";
};
template <>
struct AudioPropertyType<std::int32_t> {
  static constexpr std::string_view name = "Int32";
};
template <>
struct AudioPropertyType<double> {
  static constexpr std::string_view name = "Double";
};
template <>
struct AudioPropertyType<AudioValueRange> {
  static constexpr std::string_view name = "AudioValueRange";
};

// "'stm#' (output scope)", "'nsrt' (element 2)": the address as operation texts show it.
std::string addressText(AudioObjectPropertyAddress address);

// A light handle: copies share the same hardware. The setter is const as well, because it changes
// the property behind the handle and not the handle.
class AudioObject {
 public:
  // Asks the layer nothing, so an id that names no object is not noticed here but only when an
  // operation is tried.
  AudioObject(AudioHardware& hardware, AudioObjectID id) : hardware_(&hardware), id_(id) {}

  AudioObjectID id() const { return id_; }
  AudioHardware& hardware() const { return *hardware_; }

  static AudioObjectPropertyAddress propertyAddress(std::uint32_t selector,
                                                    std::uint32_t scope = AudioObjects::globalScope,
                                                    std::uint32_t element = AudioObjects::mainElement) {
    return {selector, scope, element};
  }

  bool hasProperty(std::uint32_t selector, std::uint32_t scope = AudioObjects::globalScope,
                   std::uint32_t element = AudioObjects::mainElement) const;
  Expected<bool, AudioHardwareError> isPropertySettable(std::uint32_t selector,
                                                        std::uint32_t scope = AudioObjects::globalScope,
                                                        std::uint32_t element = AudioObjects::mainElement) const;
  Expected<std::int64_t, AudioHardwareError> propertyDataSize(std::uint32_t selector,
                                                              std::uint32_t scope = AudioObjects::globalScope,
                                                              std::uint32_t element = AudioObjects::mainElement) const;

  // Exactly one value of T: '!siz' when the property holds another size.
  template <class T>
  Expected<T, AudioHardwareError> propertyValue(std::uint32_t selector, std::uint32_t scope = AudioObjects::globalScope,
                                                std::uint32_t element = AudioObjects::mainElement) const {
    // The exact type std::span<const std::byte> selects the private overload, which is more
    // specialised than the template on Q. Any other type here would be sent as a qualifier value.
    return propertyValue<T>(selector, scope, element, std::span<const std::byte>());
  }
  // The qualifier goes out as its raw bytes, so its deduced type sets the length: an std::int32_t
  // sends 4 bytes, a 64-bit integer 8. Callers must pass exactly the type the property expects.
  template <class T, class Q>
  Expected<T, AudioHardwareError> propertyValue(std::uint32_t selector, std::uint32_t scope, std::uint32_t element,
                                                const Q& qualifier) const {
    static_assert(std::is_trivially_copyable_v<Q>);
    return propertyValue<T>(selector, scope, element, std::as_bytes(std::span(&qualifier, 1)));
  }

  // As many whole elements as the property holds; a list that shrank between asking its size and
  // reading it comes back shorter.
  template <class T>
  Expected<std::vector<T>, AudioHardwareError> propertyArray(std::uint32_t selector,
                                                             std::uint32_t scope = AudioObjects::globalScope,
                                                             std::uint32_t element = AudioObjects::mainElement) const {
    // The elements are filled by memcpy, which is only defined for trivially copyable types.
    static_assert(std::is_trivially_copyable_v<T>);
    auto bytes = propertyBytes(selector, scope, element, sizeof(T));
    if (!bytes) return unexpected(bytes.error());
    // propertyBytes returns whole strides of sizeof(T), so this division leaves no remainder: 12
    // bytes of a 4-byte type make 3 values.
    std::vector<T> values(bytes->size() / sizeof(T));
    std::memcpy(values.data(), bytes->data(), values.size() * sizeof(T));
    return values;
  }

  // None covers both a property without text and one whose text is empty; a failed read is an
  // error instead.
  Expected<std::optional<std::string>, AudioHardwareError> propertyString(
      std::uint32_t selector, std::uint32_t scope = AudioObjects::globalScope,
      std::uint32_t element = AudioObjects::mainElement) const;

  // Writes sizeof(T) bytes taken straight from value. T is deduced from the argument, so a plain
  // literal may give another width than the property has; name the type where it matters.
  template <class T>
  Expected<void, AudioHardwareError> setPropertyValue(const T& value, std::uint32_t selector,
                                                      std::uint32_t scope = AudioObjects::globalScope,
                                                      std::uint32_t element = AudioObjects::mainElement) const {
    static_assert(std::is_trivially_copyable_v<T>);
    return setPropertyBytes(std::as_bytes(std::span(&value, 1)), selector, scope, element);
  }

  // The operation texts of errors raised here and by listeners.
  std::string readingText(AudioObjectPropertyAddress address) const;
  std::string sizingText(AudioObjectPropertyAddress address) const;

 private:
  // The one path for single values, with or without a qualifier; an empty span stands for no
  // qualifier.
  template <class T>
  Expected<T, AudioHardwareError> propertyValue(std::uint32_t selector, std::uint32_t scope, std::uint32_t element,
                                                std::span<const std::byte> qualifier) const {
    static_assert(std::is_trivially_copyable_v<T>);
    // Returned only after readValue has filled every byte, so the zeros set here never pass for a
    // reading.
    T value{};
    auto read = readValue(propertyAddress(selector, scope, element), qualifier,
                          std::as_writable_bytes(std::span(&value, 1)), AudioPropertyType<T>::name);
    if (!read) return unexpected(read.error());
    return value;
  }

  // The length of value is the exact size demanded of the property; typeName serves the error text
  // alone.
  Expected<void, AudioHardwareError> readValue(AudioObjectPropertyAddress address, std::span<const std::byte> qualifier,
                                               std::span<std::byte> value, std::string_view typeName) const;
  // Whole strides of the property's bytes.
  Expected<std::vector<std::byte>, AudioHardwareError> propertyBytes(std::uint32_t selector, std::uint32_t scope,
                                                                     std::uint32_t element, std::size_t stride) const;
  Expected<void, AudioHardwareError> setPropertyBytes(std::span<const std::byte> bytes, std::uint32_t selector,
                                                      std::uint32_t scope, std::uint32_t element) const;

  // Not owned: the hardware must outlive this object and its copies. A pointer instead of a
  // reference keeps the class assignable.
  AudioHardware* hardware_;
  AudioObjectID id_;
};

}  // namespace quorvel
