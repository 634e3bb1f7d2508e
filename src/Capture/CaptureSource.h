#pragma once
// Whose sound a capture taps: the listed audio process objects mixed into one tap, or everything the
// computer plays except the listed ones.
#include <utility>
#include <vector>

#include "AudioHardware/AudioHardware.h"

namespace quorvel {

struct CaptureSource {
  enum class Kind { processes, systemMix };

  static CaptureSource processes(std::vector<AudioObjectID> objects) { return {Kind::processes, std::move(objects)}; }
  static CaptureSource systemMix(std::vector<AudioObjectID> excluding) {
    return {Kind::systemMix, std::move(excluding)};
  }

  Kind kind = Kind::processes;
  // The tapped objects for `processes`, the excluded ones for `systemMix`; order matters for equality.
  std::vector<AudioObjectID> objects;

  bool operator==(const CaptureSource&) const = default;
};

}  // namespace quorvel
