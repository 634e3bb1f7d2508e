#pragma once
// A failed call into the sound-server layer: the status it answered and what was being done.
#include <cstdint>
#include <optional>
#include <string>

#include "AudioHardware/FourCharCode.h"

namespace quorvel {

using AudioStatus = std::int32_t;

// The statuses the layer answers. The sound server's own failures map onto these.
namespace AudioStatusCode {
inline constexpr AudioStatus noError = 0;
inline constexpr AudioStatus unspecified = static_cast<AudioStatus>(fourCC("what"));
inline constexpr AudioStatus unsupportedFormat = static_cast<AudioStatus>(fourCC("!dat"));
inline constexpr AudioStatus notReady = static_cast<AudioStatus>(fourCC("nrdy"));
inline constexpr AudioStatus badPropertySize = static_cast<AudioStatus>(fourCC("!siz"));
inline constexpr AudioStatus illegalOperation = static_cast<AudioStatus>(fourCC("nope"));
inline constexpr AudioStatus unsupportedOperation = static_cast<AudioStatus>(fourCC("unop"));
inline constexpr AudioStatus unknownProperty = static_cast<AudioStatus>(fourCC("who?"));
inline constexpr AudioStatus notRunning = static_cast<AudioStatus>(fourCC("stop"));
inline constexpr AudioStatus badStream = static_cast<AudioStatus>(fourCC("!str"));
inline constexpr AudioStatus badDevice = static_cast<AudioStatus>(fourCC("!dev"));
inline constexpr AudioStatus badObject = static_cast<AudioStatus>(fourCC("!obj"));
inline constexpr AudioStatus permission = static_cast<AudioStatus>(fourCC("!hog"));
}  // namespace AudioStatusCode

struct AudioHardwareError {
  AudioStatus status = AudioStatusCode::noError;
  // A lower-case phrase, such as "reading property 'nsrt' of audio object 73".
  std::string operation;

  // The status as a printable four-character code, else in signed decimal.
  std::string fourCharCode() const;
  // The explanation of a known status.
  std::optional<std::string> reason() const;
  std::string errorDescription() const;

  bool operator==(const AudioHardwareError&) const = default;
};

}  // namespace quorvel
