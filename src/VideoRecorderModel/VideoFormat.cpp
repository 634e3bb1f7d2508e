/*
 * Sizes a movie, sets its bit rate and converts its format to and from JSON. outputSize makes the
 * source's sides usable, derives one scale from the resolution's caps and applies it to both
 * sides; averageBitRate then works from a pixel size and the format's codec and frame rate.
 * Nothing here keeps state.
 */
#include "VideoRecorderModel/VideoFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "QuorvelCore/Json/JsonFields.h"
#include "QuorvelCore/Json/RawValueJson.h"

namespace quorvel {
namespace {

struct SideCaps {
  double longSide;
  double shortSide;
};

// Caps go by long and short side, not width and height, so a portrait source gets the same limits
// turned round.
SideCaps caps(VideoResolution resolution) {
  switch (resolution) {
    case VideoResolution::native:
      return {3840, 3840};
    case VideoResolution::p1080:
      return {1920, 1080};
    case VideoResolution::p720:
      return {1280, 720};
  }
  return {3840, 3840};
}

double usableSide(double side) { return std::isfinite(side) && side > 2 ? side : 2; }

int evenSide(double side, double scale) {
  // Rounds down, then clears the lowest bit to make the side even: 1001 at scale 1 becomes 1000.
  // Rounding up could pass the cap.
  const auto scaled = static_cast<std::int64_t>(std::floor(side * scale)) & ~std::int64_t{1};
  // A very thin source can scale to 0 here, so 2 is the floor.
  return scaled < 3 ? 2 : static_cast<int>(scaled);
}

}  // namespace

PixelDimensions outputSize(VideoResolution resolution, double width, double height) {
  const double usableWidth = usableSide(width);
  const double usableHeight = usableSide(height);
  const double longSide = std::max(usableWidth, usableHeight);
  const double shortSide = std::min(usableWidth, usableHeight);
  const SideCaps cap = caps(resolution);
  // The tightest limit wins, and 1.0 prevents enlarging. For 2560 x 1080 at p1080 the limits are
  // 0.75 and 1, so the movie is 1920 x 810.
  const double scale = std::min({1.0, cap.longSide / longSide, cap.shortSide / shortSide});
  return {evenSide(usableWidth, scale), evenSide(usableHeight, scale)};
}

std::int64_t VideoFormat::averageBitRate(std::int64_t width, std::int64_t height) const {
  constexpr double lowest = 1'000'000;
  constexpr double highest = 60'000'000;
  // Callers pass output sizes, but a product beyond 64 bits saturates rather than wrapping negative.
  std::int64_t pixels = 0;
  if (__builtin_mul_overflow(std::max<std::int64_t>(width, 2), std::max<std::int64_t>(height, 2), &pixels)) {
    pixels = std::numeric_limits<std::int64_t>::max();
  }
  // 1920 x 1080 in hevc at 30 frames gives 2,073,600 * 30 * 0.07, about 4.35 million; at 60 frames
  // the factor 1.6 makes it about 6.97 million.
  double rate = static_cast<double>(pixels) * 30;
  rate *= codec == VideoCodec::hevc ? 0.07 : 0.12;
  rate *= frameRate == VideoFrameRate::fps60 ? 1.6 : 1.0;
  // Clamped while still a double, because a saturated pixel count times 30 would not fit the
  // integer type.
  return static_cast<std::int64_t>(std::clamp(rate, lowest, highest));
}

void to_json(nlohmann::ordered_json& json, const VideoFormat& format) {
  json = nlohmann::ordered_json::object();
  json["codec"] = std::string(toString(format.codec));
  json["frameRate"] = framesPerSecond(format.frameRate);
  json["resolution"] = std::string(toString(format.resolution));
}

void from_json(const nlohmann::json& json, VideoFormat& format) {
  JsonFields::requireObject(json, "A video format");
  const auto frameRate = videoFrameRateFromFramesPerSecond(JsonFields::integer<int>(json, "frameRate"));
  if (!frameRate) {
    throw nlohmann::json::type_error::create(302, "\"frameRate\" must be 30 or 60", &json);
  }
  // The new format is complete before it is assigned, so a read that throws leaves the caller's
  // value as it was.
  format = VideoFormat{
      RawValueJson::read(JsonFields::member(json, "codec"), videoCodecRawValues, "video codec"),
      *frameRate,
      RawValueJson::read(JsonFields::member(json, "resolution"), videoResolutionRawValues, "video resolution"),
  };
}

}  // namespace quorvel
