/*
 * Checks, describes, prints and hashes sound formats, with text and hashes kept in step with how
 * the numbers compare.
 */
#include "AudioFiles/PCMFormat.h"

#include <fmt/format.h>

#include <cmath>

#include "QuorvelCore/HashCombine.h"

namespace quorvel {

// NaN fails the first comparison; infinity passes it and needs isfinite.
bool PCMFormat::isValid() const { return sampleRate > 0 && std::isfinite(sampleRate) && channelCount > 0; }

int bitsPerSample(PCMBitDepth depth) {
  switch (depth) {
    case PCMBitDepth::float32:
      return 32;
    case PCMBitDepth::int16:
      return 16;
    case PCMBitDepth::int24:
      return 24;
  }
  return 32;
}

bool isFloat(PCMBitDepth depth) { return depth == PCMBitDepth::float32; }

std::string rateText(double rate) {
  // The bound keeps the cast within 64 bits; larger whole rates are printed as doubles.
  if (std::isfinite(rate) && std::abs(rate) < 1e15 && rate == std::trunc(rate)) {
    return fmt::format("{}", static_cast<std::int64_t>(rate));
  }
  return fmt::format("{}", rate);
}

std::string rateTextWithFraction(double rate) {
  std::string text = fmt::format("{}", rate);
  // Text such as "1e+16" already reads as a floating number and gets no ".0".
  if (std::isfinite(rate) && text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

}  // namespace quorvel

std::size_t std::hash<quorvel::PCMFormat>::operator()(const quorvel::PCMFormat& format) const noexcept {
  // Equal formats must hash alike, so -0 is turned into 0 first.
  std::size_t seed = std::hash<double>{}(format.sampleRate == 0 ? 0.0 : format.sampleRate);
  quorvel::hashCombine(seed, format.channelCount);
  return seed;
}
