#pragma once
// Levels of sound buffers against a presence threshold of -60 dBFS: peak, loudest RMS, and how many
// buffers and seconds lay above it. The recorder makes one per buffer to call it audible.
#include <cstdint>
#include <optional>
#include <span>

#include <nlohmann/json_fwd.hpp>

namespace quorvel {

class AudioLevelSummary {
 public:
  static constexpr double presenceThresholdDBFS = -60.0;

  // 20 log10 of a finite value above 0; absent otherwise.
  static std::optional<double> dbfs(double linear);

  // One buffer, one span per channel; RMS and peak are taken over all channels together. NaN and
  // infinite samples are skipped; seconds that are negative or not finite count as 0.
  void add(std::span<const std::span<const float>> channels, double seconds);
  // The same for 16-bit signed samples, each read as its value / 32768.
  void addInt16(std::span<const std::span<const std::int16_t>> channels, double seconds);
  void addUnreadableBuffer();

  bool isPresent() const { return buffersAboveThreshold_ > 0; }
  std::optional<double> peakDBFS() const { return dbfs(peakLinear_); }
  std::optional<double> loudestRMSDBFS() const { return dbfs(loudestRMSLinear_); }

  std::int64_t bufferCount() const { return bufferCount_; }
  std::int64_t unreadableBufferCount() const { return unreadableBufferCount_; }
  // The element count of each buffer's first channel.
  std::int64_t frameCount() const { return frameCount_; }
  std::int64_t buffersAboveThreshold() const { return buffersAboveThreshold_; }
  double measuredSeconds() const { return measuredSeconds_; }
  double audibleSeconds() const { return audibleSeconds_; }
  double peakLinear() const { return peakLinear_; }
  double loudestRMSLinear() const { return loudestRMSLinear_; }

  bool operator==(const AudioLevelSummary&) const = default;

  friend void to_json(nlohmann::json& json, const AudioLevelSummary& summary);
  friend void from_json(const nlohmann::json& json, AudioLevelSummary& summary);

 private:
  struct BufferLevels {
    std::int64_t samples = 0;
    double peak = 0;
    double squares = 0;
  };
  void count(const BufferLevels& levels, std::int64_t frames, double seconds);

  std::int64_t bufferCount_ = 0;
  std::int64_t unreadableBufferCount_ = 0;
  std::int64_t frameCount_ = 0;
  std::int64_t buffersAboveThreshold_ = 0;
  double measuredSeconds_ = 0;
  double audibleSeconds_ = 0;
  double peakLinear_ = 0;
  double loudestRMSLinear_ = 0;
};

}  // namespace quorvel
