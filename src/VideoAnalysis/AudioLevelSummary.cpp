/*
 * Gathers sound levels buffer by buffer. add and addInt16 reduce a buffer's samples to a count, a
 * peak and a sum of squares, and count folds these into the running totals and decides whether the
 * buffer was audible. The totals only grow, and the JSON functions carry the eight of them out and
 * back in.
 */
#include "VideoAnalysis/AudioLevelSummary.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "QuorvelCore/Json/JsonFields.h"

namespace quorvel {

std::optional<double> AudioLevelSummary::dbfs(double linear) {
  if (!std::isfinite(linear) || !(linear > 0)) return std::nullopt;
  return 20.0 * std::log10(linear);
}

void AudioLevelSummary::add(std::span<const std::span<const float>> channels, double seconds) {
  BufferLevels levels;
  for (const std::span<const float> channel : channels) {
    // A channel without data is passed over, yet if it is the first one its size still goes into
    // the frame count below.
    if (channel.data() == nullptr) continue;
    for (const float sample : channel) {
      const double magnitude = std::fabs(static_cast<double>(sample));
      // Skipped samples are left out of the divisor too, so they do not pull the RMS down.
      if (!std::isfinite(magnitude)) continue;
      ++levels.samples;
      levels.peak = std::max(levels.peak, magnitude);
      levels.squares += magnitude * magnitude;
    }
  }
  count(levels, channels.empty() ? 0 : static_cast<std::int64_t>(channels.front().size()), seconds);
}

void AudioLevelSummary::addInt16(std::span<const std::span<const std::int16_t>> channels, double seconds) {
  BufferLevels levels;
  for (const std::span<const std::int16_t> channel : channels) {
    if (channel.data() == nullptr) continue;
    for (const std::int16_t sample : channel) {
      // The conversion to double comes before fabs, so -32768 gives exactly 1.0, a magnitude that
      // 16-bit integers could not hold.
      const double magnitude = std::fabs(static_cast<double>(sample) / 32768.0);
      ++levels.samples;
      levels.peak = std::max(levels.peak, magnitude);
      levels.squares += magnitude * magnitude;
    }
  }
  count(levels, channels.empty() ? 0 : static_cast<std::int64_t>(channels.front().size()), seconds);
}

void AudioLevelSummary::count(const BufferLevels& levels, std::int64_t frames, double seconds) {
  const double length = std::isfinite(seconds) && seconds >= 0 ? seconds : 0.0;
  ++bufferCount_;
  frameCount_ += frames;
  // A buffer with no usable sample still counts as a buffer with frames, but adds no measured
  // time; leaving here also avoids a division by 0.
  if (levels.samples == 0) return;
  measuredSeconds_ += length;
  const double rms = std::sqrt(levels.squares / static_cast<double>(levels.samples));
  peakLinear_ = std::max(peakLinear_, levels.peak);
  loudestRMSLinear_ = std::max(loudestRMSLinear_, rms);
  // A linear RMS of 0.001 is 20 * log10(0.001) = -60 dBFS; the level must lie above the threshold,
  // not on it. Digital silence has no level at all and so is never audible.
  if (const auto level = dbfs(rms); level && *level > presenceThresholdDBFS) {
    ++buffersAboveThreshold_;
    audibleSeconds_ += length;
  }
}

void AudioLevelSummary::addUnreadableBuffer() {
  // An unreadable buffer is part of bufferCount_ as well, but leaves frames, seconds and levels as
  // they are.
  ++bufferCount_;
  ++unreadableBufferCount_;
}

void to_json(nlohmann::json& json, const AudioLevelSummary& summary) {
  json = {{"bufferCount", summary.bufferCount_},         {"unreadableBufferCount", summary.unreadableBufferCount_},
          {"frameCount", summary.frameCount_},           {"buffersAboveThreshold", summary.buffersAboveThreshold_},
          {"measuredSeconds", summary.measuredSeconds_}, {"audibleSeconds", summary.audibleSeconds_},
          {"peakLinear", summary.peakLinear_},           {"loudestRMSLinear", summary.loudestRMSLinear_}};
}

void from_json(const nlohmann::json& json, AudioLevelSummary& summary) {
  JsonFields::requireObject(json, "audio level summary");
  // The fields go into a local value first, so the caller's summary changes only once each of them
  // has been read.
  AudioLevelSummary read;
  read.bufferCount_ = JsonFields::integer(json, "bufferCount");
  read.unreadableBufferCount_ = JsonFields::integer(json, "unreadableBufferCount");
  read.frameCount_ = JsonFields::integer(json, "frameCount");
  read.buffersAboveThreshold_ = JsonFields::integer(json, "buffersAboveThreshold");
  read.measuredSeconds_ = JsonFields::number(json, "measuredSeconds");
  read.audibleSeconds_ = JsonFields::number(json, "audibleSeconds");
  read.peakLinear_ = JsonFields::number(json, "peakLinear");
  read.loudestRMSLinear_ = JsonFields::number(json, "loudestRMSLinear");
  summary = read;
}

}  // namespace quorvel
