/*
 * Gives a movie player its sound output, or null when Qt lists no audio output device.
 */
#include "ProductUI/Widgets/Library/PlaybackSound.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>

namespace quorvel {

std::unique_ptr<QAudioOutput> playbackSound() {
  if (QMediaDevices::audioOutputs().isEmpty()) return nullptr;
  return std::make_unique<QAudioOutput>();
}

}  // namespace quorvel
