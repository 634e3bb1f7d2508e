#pragma once
// Where the tap's buffers lie among the capture device's input buffers: always the last ones, behind
// the streams the clock device brings of its own. Anything else would record the wrong stream.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

struct TapStreamLayout {
  std::int64_t firstBuffer = 0;
  // 1 when interleaved, else one per channel.
  std::int64_t bufferCount = 1;
  // Input streams of the device in all.
  std::int64_t streamCount = 1;

  // None unless the tap's buffers close the list, each with the channels the tap's format says.
  static std::optional<TapStreamLayout> locate(const std::vector<std::int64_t>& streamChannelCounts,
                                               std::int64_t firstBuffer, std::int64_t channelCount, bool isInterleaved);

  // "buffer 1 of 2", "buffers 1-2 of 3".
  std::string description() const;
  // One flag per input stream, 1 for the tap's.
  std::vector<std::uint32_t> streamUsage() const;

  bool operator==(const TapStreamLayout&) const = default;
};

}  // namespace quorvel
