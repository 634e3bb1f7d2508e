#pragma once
// How the tracks of a recording are encoded: the video encoder and its rate, frame rate, key-frame
// interval and profile for a format and size, and the AAC settings of the sound and microphone tracks.
#include <cstdint>
#include <optional>
#include <string>

#include "VideoRecorderModel/VideoFormat.h"

namespace quorvel {

struct VideoEncoderSettings {
  // FFmpeg's encoder name.
  std::string encoder;
  // Its speed preset.
  std::string preset;
  int width = 0;
  int height = 0;
  std::int64_t averageBitRate = 0;
  int framesPerSecond = 0;
  // Twice the frame rate: a key frame at least every two seconds.
  int keyFrameInterval = 0;
  // Pictures are never reordered.
  int maxBFrames = 0;
  // Only for H.264.
  std::optional<std::string> profile;
  // The sample entry the QuickTime muxer writes, when not its own choice.
  std::optional<std::string> codecTag;

  bool operator==(const VideoEncoderSettings&) const = default;
};

struct SoundEncoderSettings {
  // FFmpeg's native AAC encoder.
  std::string encoder = "aac";
  int sampleRate = 48'000;
  int channels = 0;
  std::int64_t bitRate = 0;

  bool operator==(const SoundEncoderSettings&) const = default;
};

VideoEncoderSettings videoSettings(const VideoFormat& format, int width, int height);
SoundEncoderSettings appSoundSettings();
SoundEncoderSettings microphoneSoundSettings();

}  // namespace quorvel
