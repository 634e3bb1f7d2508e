/*
 * Finds the tap's buffers at the end of the device's input list and turns that position into text
 * or per-stream flags. A layout comes from locate(), which refuses a list that does not fit
 * exactly.
 */
#include "Capture/TapStreamLayout.h"

#include <algorithm>

#include <fmt/format.h>

namespace quorvel {

std::optional<TapStreamLayout> TapStreamLayout::locate(const std::vector<std::int64_t>& streamChannelCounts,
                                                       std::int64_t firstBuffer, std::int64_t channelCount,
                                                       bool isInterleaved) {
  if (firstBuffer < 0 || channelCount <= 0) return std::nullopt;
  const std::int64_t bufferCount = isInterleaved ? 1 : channelCount;
  const auto streamCount = static_cast<std::int64_t>(streamChannelCounts.size());
  // For channel counts 2, 1, 1 and a non-interleaved stereo tap, 3 - 2 = 1 must equal firstBuffer,
  // and both last buffers must have one channel. An interleaved stereo tap behind one stream needs
  // counts such as 1, 2.
  if (bufferCount > streamCount || firstBuffer != streamCount - bufferCount) return std::nullopt;
  const auto tapStreams = streamChannelCounts.begin() + firstBuffer;
  const std::int64_t perBuffer = isInterleaved ? channelCount : 1;
  if (!std::all_of(tapStreams, streamChannelCounts.end(), [&](std::int64_t count) { return count == perBuffer; })) {
    return std::nullopt;
  }
  return TapStreamLayout{firstBuffer, bufferCount, streamCount};
}

std::string TapStreamLayout::description() const {
  if (bufferCount == 1) return fmt::format("buffer {} of {}", firstBuffer, streamCount);
  return fmt::format("buffers {}-{} of {}", firstBuffer, firstBuffer + bufferCount - 1, streamCount);
}

std::vector<std::uint32_t> TapStreamLayout::streamUsage() const {
  // The fields are public, so a negative count is clamped to an empty list and the loop stops at
  // the list's end.
  std::vector<std::uint32_t> usage(static_cast<std::size_t>(std::max<std::int64_t>(streamCount, 0)), 0);
  for (std::int64_t index = firstBuffer; index < firstBuffer + bufferCount && index < streamCount; ++index) {
    usage[static_cast<std::size_t>(index)] = 1;
  }
  return usage;
}

}  // namespace quorvel
