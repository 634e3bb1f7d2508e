#pragma once
// The rate and channel count of sound on disk or in memory, and the stored sample sizes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace quorvel {

struct PCMFormat {
  double sampleRate = 0;
  std::int64_t channelCount = 0;

  bool isValid() const;
  // 0 and -0 are the same rate.
  bool operator==(const PCMFormat&) const = default;
};

enum class PCMBitDepth { float32, int16, int24 };

inline constexpr std::array<PCMBitDepth, 3> allPCMBitDepths = {PCMBitDepth::float32, PCMBitDepth::int16,
                                                               PCMBitDepth::int24};

int bitsPerSample(PCMBitDepth depth);
bool isFloat(PCMBitDepth depth);

// A whole rate as its digits (48000); any other as the shortest text that reads back as the same
// number (22050.5).
std::string rateText(double rate);
// The shortest text that reads back as the same number, always with a fraction (44100.0).
std::string rateTextWithFraction(double rate);

}  // namespace quorvel

template <>
struct std::hash<quorvel::PCMFormat> {
  std::size_t operator()(const quorvel::PCMFormat& format) const noexcept;
};
