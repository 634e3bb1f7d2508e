/*
 * Builds the header of a mono 16-bit PCM WAV file from a frame count and a sample rate. The fields
 * are appended strictly in file order through a small byte writer. Values too large for their
 * 32-bit field are set to its maximum instead of wrapping, and negative ones become 0.
 */
#include "UnderstandingLive/WavHeader.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace quorvel {
namespace {

constexpr std::uint64_t largestSize = std::numeric_limits<std::uint32_t>::max();

// Fixed buffer with a write cursor; the fields written must add up to wavHeaderSize.
class HeaderBytes {
 public:
  void text(std::string_view fourCharacters) {
    for (char character : fourCharacters) {
      bytes_[next_++] = static_cast<std::uint8_t>(character);
    }
  }
  void number(std::uint32_t value, int width) {
    for (int index = 0; index < width; ++index) {
      // Lowest byte first, as WAV requires: 16000 in four bytes is 80 3E 00 00 in hexadecimal.
      bytes_[next_++] = static_cast<std::uint8_t>(value >> (8 * index));
    }
  }
  const std::array<std::uint8_t, wavHeaderSize>& bytes() const { return bytes_; }

 private:
  std::array<std::uint8_t, wavHeaderSize> bytes_{};
  std::size_t next_ = 0;
};

// Unsigned 32 bits, saturating on both sides.
std::uint32_t clampedSize(std::uint64_t value) { return static_cast<std::uint32_t>(std::min(value, largestSize)); }

}  // namespace

std::array<std::uint8_t, wavHeaderSize> wavHeader(std::int64_t frames, std::int64_t sampleRate) {
  constexpr std::uint32_t bytesPerFrame = 2;
  // Above this many frames the data size no longer fits, whatever the multiplication would give.
  constexpr std::int64_t largestCountedFrames = static_cast<std::int64_t>(largestSize / bytesPerFrame) + 1;
  // Clamping the frames first keeps the product small. The largest count, 2147483648, gives
  // 4294967296, one above the 32-bit maximum, so clampedSize() saturates it.
  const std::uint64_t dataSize =
      bytesPerFrame * static_cast<std::uint64_t>(std::clamp<std::int64_t>(frames, 0, largestCountedFrames));
  const auto rate = static_cast<std::uint32_t>(std::clamp<std::int64_t>(sampleRate, 0, largestSize));

  HeaderBytes header;
  header.text("RIFF");
  // The RIFF size leaves out its own first 8 bytes, so 36 header bytes remain: 16000 frames give
  // 32000 data bytes and 32036 here.
  header.number(clampedSize(dataSize + 36), 4);
  header.text("WAVE");
  header.text("fmt ");
  // Length of the six format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
  header.number(16, 4);
  header.number(1, 2);  // integer PCM
  header.number(1, 2);  // one channel
  header.number(rate, 4);
  // Bytes per second, multiplied in 64 bits so that a very high rate saturates rather than wraps.
  header.number(clampedSize(std::uint64_t{bytesPerFrame} * rate), 4);
  header.number(bytesPerFrame, 2);
  header.number(16, 2);
  header.text("data");
  header.number(clampedSize(dataSize), 4);
  return header.bytes();
}

}  // namespace quorvel
