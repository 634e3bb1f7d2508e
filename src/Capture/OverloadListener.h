#pragma once
// Counts the capture device's processor overloads into the input's overload counter. The server calls
// the count on its IO thread, so it is a plain function on a raw cell that the context keeps alive.
#include <memory>
#include <optional>

#include "AudioHardware/AudioHardware.h"

namespace quorvel {

class CaptureBackend;
class IOContext;

struct OverloadListener {
  AudioObjectID deviceID = AudioObjects::unknown;
  std::shared_ptr<IOContext> context;

  // None, logged, when the backend refuses; the capture then runs without an overload count.
  static std::optional<OverloadListener> make(CaptureBackend& backend, AudioObjectID deviceID,
                                              std::shared_ptr<IOContext> context);
  // A refusal is logged and otherwise ignored.
  void remove(CaptureBackend& backend) const;
};

}  // namespace quorvel
