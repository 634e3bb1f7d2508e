/*
 * Chooses the encoders and their parameters from the recording's format, with H.264 on x264 as the
 * case for every codec but HEVC.
 */
#include "VideoCapture/MovieEncoderSettings.h"

namespace quorvel {

VideoEncoderSettings videoSettings(const VideoFormat& format, int width, int height) {
  VideoEncoderSettings settings;
  const bool hevc = format.codec == VideoCodec::hevc;
  settings.encoder = hevc ? "libx265" : "libx264";
  // The HEVC software encoder needs its fastest preset to keep up with a live capture.
  settings.preset = hevc ? "ultrafast" : "veryfast";
  settings.width = width;
  settings.height = height;
  settings.averageBitRate = format.averageBitRate(width, height);
  settings.framesPerSecond = framesPerSecond(format.frameRate);
  // At 30 frames per second this is 60 frames.
  settings.keyFrameInterval = 2 * settings.framesPerSecond;
  if (!hevc) settings.profile = "high";
  // Apple's players expect HEVC in QuickTime files under this tag.
  if (hevc) settings.codecTag = "hvc1";
  return settings;
}

SoundEncoderSettings appSoundSettings() {
  return {.encoder = "aac",
          .sampleRate = VideoFormat::audioSampleRate,
          .channels = VideoFormat::audioChannelCount,
          .bitRate = VideoFormat::audioBitRate};
}

// One channel, to match the mono blocks that MicrophoneSound makes.
SoundEncoderSettings microphoneSoundSettings() {
  return {.encoder = "aac", .sampleRate = VideoFormat::audioSampleRate, .channels = 1, .bitRate = 96'000};
}

}  // namespace quorvel
