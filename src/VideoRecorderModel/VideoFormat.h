#pragma once
// How a recording is encoded: codec, frame rate and resolution, with the arithmetic that sizes and
// rates the movie. Pure; any thread.
#include <cstdint>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "QuorvelCore/RawValueTable.h"

namespace quorvel {

enum class VideoCodec { hevc, h264 };

inline constexpr auto videoCodecRawValues = rawValueTable<VideoCodec>({
    {VideoCodec::hevc, "hevc"},
    {VideoCodec::h264, "h264"},
});
inline constexpr auto allVideoCodecs = videoCodecRawValues.values();
constexpr std::string_view toString(VideoCodec codec) { return videoCodecRawValues.raw(codec); }
constexpr std::optional<VideoCodec> videoCodecFromString(std::string_view rawValue) {
  return videoCodecRawValues.value(rawValue);
}

enum class VideoFrameRate { fps30, fps60 };

inline constexpr auto videoFrameRateRawValues = rawValueTable<VideoFrameRate, int>({
    {VideoFrameRate::fps30, 30},
    {VideoFrameRate::fps60, 60},
});
inline constexpr auto allVideoFrameRates = videoFrameRateRawValues.values();
constexpr int framesPerSecond(VideoFrameRate rate) { return videoFrameRateRawValues.raw(rate); }
constexpr std::optional<VideoFrameRate> videoFrameRateFromFramesPerSecond(int frames) {
  return videoFrameRateRawValues.value(frames);
}

enum class VideoResolution { native, p1080, p720 };

inline constexpr auto videoResolutionRawValues = rawValueTable<VideoResolution>({
    {VideoResolution::native, "native"},
    {VideoResolution::p1080, "p1080"},
    {VideoResolution::p720, "p720"},
});
inline constexpr auto allVideoResolutions = videoResolutionRawValues.values();
constexpr std::string_view toString(VideoResolution resolution) { return videoResolutionRawValues.raw(resolution); }
constexpr std::optional<VideoResolution> videoResolutionFromString(std::string_view rawValue) {
  return videoResolutionRawValues.value(rawValue);
}

struct PixelDimensions {
  int width = 0;
  int height = 0;

  bool operator==(const PixelDimensions&) const = default;
};

// The movie's size for a source of this many pixels: never enlarged, the long and short sides within
// the resolution's caps, the aspect kept to within rounding, both sides even and at least 2. A side
// that is not finite, or 2 or less, counts as 2.
PixelDimensions outputSize(VideoResolution resolution, double width, double height);

struct VideoFormat {
  VideoCodec codec = VideoCodec::hevc;
  VideoFrameRate frameRate = VideoFrameRate::fps30;
  VideoResolution resolution = VideoResolution::native;

  // The sound track every recording writes.
  static constexpr int audioBitRate = 160'000;
  static constexpr int audioSampleRate = 48'000;
  static constexpr int audioChannelCount = 2;

  // Target average video bits per second for a movie of this many pixels, from 1,000,000 to
  // 60,000,000; a side of 0 or less counts as 2.
  std::int64_t averageBitRate(std::int64_t width, std::int64_t height) const;

  bool operator==(const VideoFormat&) const = default;
};

// {"codec": "hevc", "frameRate": 30, "resolution": "native"}; every key required, no other value read.
void to_json(nlohmann::ordered_json& json, const VideoFormat& format);
void from_json(const nlohmann::json& json, VideoFormat& format);

}  // namespace quorvel
