#pragma once
// The capture's current source, replaced while it runs and read by the writer thread. The lock is held
// only to copy the source; every question to the sound server is asked without it.
#include <mutex>
#include <optional>

#include "AudioHardware/AudioHardware.h"
#include "Capture/CaptureSource.h"

namespace quorvel {

class CaptureSourceBox {
 public:
  explicit CaptureSourceBox(CaptureSource source) : source_(std::move(source)) {}

  CaptureSource current() const;
  void replace(CaptureSource source);

  // Whether any tapped process plays sound now, leaving out `own` (this program). A process whose
  // state cannot be read counts as silent, and a system mix whose process list cannot be read too.
  bool isPlaying(AudioHardware& hardware, std::optional<AudioObjectID> own) const;

 private:
  mutable std::mutex mutex_;
  CaptureSource source_;
};

}  // namespace quorvel
