/*
 * Turns property operations on one audio object into calls on the AudioHardware layer and wraps a
 * failing status in an AudioHardwareError with a readable operation text. Byte reads take two
 * steps, asking the size and then fetching, and the outcome of both is checked because the
 * property can change in between. The typed templates of the class hand their work to readValue,
 * propertyBytes and setPropertyBytes, which see only bytes. hasProperty stands apart: it gives a
 * plain bool and no error.
 */
#include "AudioHardware/AudioObject.h"

namespace quorvel {
namespace {

// The scope's suffix in an operation text. The global scope, the default of the class's methods,
// adds nothing, and a scope without a case here is shown through codeText.
std::string scopeText(std::uint32_t scope) {
  switch (scope) {
    case AudioObjects::globalScope:
      return "";
    case AudioObjects::wildcard:
      return " (any scope)";
    case AudioObjects::inputScope:
      return " (input scope)";
    case AudioObjects::outputScope:
      return " (output scope)";
    case AudioObjects::playThroughScope:
      return " (play-through scope)";
    default:
      return " (scope " + codeText(scope) + ")";
  }
}

// The main element adds nothing, so an address with default scope and element shows as its
// selector alone.
std::string elementText(std::uint32_t element) {
  if (element == AudioObjects::mainElement) return "";
  if (element == AudioObjects::wildcardElement) return " (any element)";
  return " (element " + std::to_string(element) + ")";
}

}  // namespace

std::string addressText(AudioObjectPropertyAddress address) {
  return codeText(address.selector) + scopeText(address.scope) + elementText(address.element);
}

std::string AudioObject::readingText(AudioObjectPropertyAddress address) const {
  return "reading property " + addressText(address) + " of audio object " + std::to_string(id_);
}

// Worded apart from readingText, so that an error tells whether the size query or the fetch
// failed.
std::string AudioObject::sizingText(AudioObjectPropertyAddress address) const {
  return "reading the size of property " + addressText(address) + " of audio object " + std::to_string(id_);
}

bool AudioObject::hasProperty(std::uint32_t selector, std::uint32_t scope, std::uint32_t element) const {
  return hardware_->hasProperty(id_, propertyAddress(selector, scope, element));
}

// False in a successful result means the layer answered no; a query that failed is an error and
// must not be taken for false.
Expected<bool, AudioHardwareError> AudioObject::isPropertySettable(std::uint32_t selector, std::uint32_t scope,
                                                                   std::uint32_t element) const {
  const auto address = propertyAddress(selector, scope, element);
  auto settable = hardware_->isPropertySettable(id_, address);
  if (!settable) {
    return unexpected(AudioHardwareError{settable.error(), "checking whether property " + addressText(address) +
                                                               " of audio object " + std::to_string(id_) +
                                                               " is settable"});
  }
  return *settable;
}

Expected<std::int64_t, AudioHardwareError> AudioObject::propertyDataSize(std::uint32_t selector, std::uint32_t scope,
                                                                         std::uint32_t element) const {
  const auto address = propertyAddress(selector, scope, element);
  auto size = hardware_->propertyDataSize(id_, address, {});
  if (!size) return unexpected(AudioHardwareError{size.error(), sizingText(address)});
  // Widened from the layer's unsigned 32-bit size, so no value is cut or turns negative.
  return static_cast<std::int64_t>(*size);
}

// Fills the whole of value or fails. After a failure the content of value must not be used, since
// the fetch may already have written to it.
Expected<void, AudioHardwareError> AudioObject::readValue(AudioObjectPropertyAddress address,
                                                          std::span<const std::byte> qualifier,
                                                          std::span<std::byte> value, std::string_view typeName) const {
  const std::string reading = readingText(address);
  auto size = hardware_->propertyDataSize(id_, address, qualifier);
  if (!size) return unexpected(AudioHardwareError{size.error(), sizingText(address)});
  const std::string asType = reading + " as a " + std::to_string(value.size()) + "-byte " + std::string(typeName);
  // Refused before fetching: a UInt32 wants 4 bytes, so a property of 8 ends here with
  // badPropertySize and a text that names both sizes.
  if (value.empty() || *size != value.size()) {
    return unexpected(AudioHardwareError{AudioStatusCode::badPropertySize,
                                         asType + " (the property holds " + std::to_string(*size) + " bytes)"});
  }
  auto filled = hardware_->propertyData(id_, address, qualifier, value);
  if (!filled) return unexpected(AudioHardwareError{filled.error(), reading});
  // The property may have shrunk since its size was asked, and a partly filled value must not pass
  // as a whole one.
  if (*filled != value.size()) {
    return unexpected(AudioHardwareError{AudioStatusCode::badPropertySize,
                                         asType + " (the server returned " + std::to_string(*filled) + " bytes)"});
  }
  return {};
}

Expected<std::vector<std::byte>, AudioHardwareError> AudioObject::propertyBytes(std::uint32_t selector,
                                                                                std::uint32_t scope,
                                                                                std::uint32_t element,
                                                                                std::size_t stride) const {
  const auto address = propertyAddress(selector, scope, element);
  auto size = hardware_->propertyDataSize(id_, address, {});
  if (!size) return unexpected(AudioHardwareError{size.error(), sizingText(address)});
  // Less than one stride counts as an empty list, not as an error. A zero stride has to stop here,
  // before the divisions below.
  if (stride == 0 || *size < stride) return std::vector<std::byte>();
  // Rounds down to whole strides: 10 bytes at a stride of 4 give a buffer of 8.
  std::vector<std::byte> bytes(*size / stride * stride);
  auto filled = hardware_->propertyData(id_, address, {}, bytes);
  if (!filled) return unexpected(AudioHardwareError{filled.error(), readingText(address)});
  // Trims to what arrived, again in whole strides: 6 bytes filled at a stride of 4 leave 4. The
  // min keeps resize from growing the buffer if the layer reports more than it was given room for.
  bytes.resize(std::min<std::size_t>(bytes.size(), *filled / stride * stride));
  return bytes;
}

Expected<std::optional<std::string>, AudioHardwareError> AudioObject::propertyString(std::uint32_t selector,
                                                                                     std::uint32_t scope,
                                                                                     std::uint32_t element) const {
  const auto address = propertyAddress(selector, scope, element);
  auto text = hardware_->propertyText(id_, address);
  if (!text) return unexpected(AudioHardwareError{text.error(), readingText(address)});
  // An empty text is reported as none, so callers have a single case for "no text".
  if (*text && (*text)->empty()) return std::optional<std::string>();
  return *text;
}

// Sends the bytes without asking the property's size first, so a wrong length is left for the
// layer to judge.
Expected<void, AudioHardwareError> AudioObject::setPropertyBytes(std::span<const std::byte> bytes,
                                                                 std::uint32_t selector, std::uint32_t scope,
                                                                 std::uint32_t element) const {
  const auto address = propertyAddress(selector, scope, element);
  auto set = hardware_->setPropertyData(id_, address, bytes);
  if (!set) {
    return unexpected(AudioHardwareError{
        set.error(), "setting property " + addressText(address) + " of audio object " + std::to_string(id_)});
  }
  return {};
}

}  // namespace quorvel
