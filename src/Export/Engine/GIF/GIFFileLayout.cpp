/*
 * Builds the pieces of a GIF file and takes encoded GIFs apart again. The parser walks a GIF block
 * by block and gives, for each image, views into the bytes it was handed; appendRecord then writes
 * such an image as a record that carries its own control block and local colour table. Because a
 * record needs nothing from the GIF it came from, records of separately encoded GIFs can follow
 * one header. No function here writes the closing trailer.
 */
#include "Export/Engine/GIF/GIFFileLayout.h"

#include <algorithm>
#include <bit>
#include <string_view>

namespace quorvel {
namespace {

constexpr std::uint8_t gifExtensionIntroducer = 0x21;
constexpr std::uint8_t gifControlLabel = 0xF9;
constexpr std::uint8_t gifImageSeparator = 0x2C;
constexpr std::uint8_t gifTrailer = 0x3B;
constexpr std::size_t gifLargestTable = 3 * 256;

// GIF stores numbers low byte first, so 300 becomes 0x2C 0x01. Values outside 16 bits are held at
// the ends instead of wrapping: 70000 is written as 65535 and -5 as 0.
void gifAppend16(GIFBytes& bytes, std::int64_t value) {
  const auto held = static_cast<std::uint16_t>(std::clamp<std::int64_t>(value, 0, 65535));
  bytes.push_back(static_cast<std::uint8_t>(held & 0xFF));
  bytes.push_back(static_cast<std::uint8_t>(held >> 8));
}

// The low three bits n mean 2^(n+1) entries of three bytes: 0 gives 6 bytes, 7 gives 768.
std::size_t gifTableBytes(std::uint8_t packed) { return 3 * (std::size_t{1} << ((packed & 7) + 1)); }

// The end of the data sub-blocks starting at `at` (just past the zero-size terminator); none when they
// run past the end.
std::optional<std::size_t> gifSkipSubBlocks(std::span<const std::uint8_t> bytes, std::size_t at,
                                            std::optional<GIFFrame::Control>* onlyFourBytes = nullptr) {
  std::size_t blocks = 0;
  std::optional<GIFFrame::Control> four;
  for (;;) {
    if (at >= bytes.size()) return std::nullopt;
    const std::size_t size = bytes[at];
    ++at;
    if (size == 0) break;
    // `at` is at most the size here, so this subtraction cannot wrap, as adding a length to `at`
    // might.
    if (bytes.size() - at < size) return std::nullopt;
    if (size == 4) four = std::array{bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]};
    ++blocks;
    at += size;
  }
  // Four bytes count only as the sole block, so a four-byte piece of a longer extension is not
  // taken for control data.
  if (onlyFourBytes != nullptr) *onlyFourBytes = blocks == 1 ? four : std::nullopt;
  return at;
}

}  // namespace

GIFBytes gifFileHeader(std::int64_t width, std::int64_t height) {
  GIFBytes header{'G', 'I', 'F', '8', '9', 'a'};
  gifAppend16(header, width);
  gifAppend16(header, height);
  // The high bit of 0x70 is clear, which says that no global table follows; records must therefore
  // bring local ones.
  const std::uint8_t rest[] = {0x70, 0x00, 0x00, 0x21, 0xFF, 0x0B, 'N',  'E',  'T',  'S',  'C',
                               'A',  'P',  'E',  '2',  '.',  '0',  0x03, 0x01, 0x00, 0x00, 0x00};
  header.insert(header.end(), std::begin(rest), std::end(rest));
  return header;
}

// Goes once from signature to trailer. A GIF that stops before its trailer is refused even if its
// images were whole; one without images gives an empty `frames`, and bytes after the trailer are
// not looked at.
std::optional<GIFFrame::Part> GIFFrame::frames(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t signature = 6;
  constexpr std::size_t screen = 7;
  if (bytes.size() < signature) return std::nullopt;
  const std::string_view version(reinterpret_cast<const char*>(bytes.data()), signature);
  if (version != "GIF89a" && version != "GIF87a") return std::nullopt;
  if (bytes.size() < signature + screen) return std::nullopt;
  Part part;
  part.width = static_cast<std::uint16_t>(bytes[6] | (bytes[7] << 8));
  part.height = static_cast<std::uint16_t>(bytes[8] | (bytes[9] << 8));
  const std::uint8_t screenPacked = bytes[10];
  std::size_t at = signature + screen;
  std::span<const std::uint8_t> globalTable;
  if ((screenPacked & 0x80) != 0) {
    const std::size_t length = gifTableBytes(screenPacked);
    if (bytes.size() - at < length) return std::nullopt;
    globalTable = bytes.subspan(at, length);
    at += length;
  }

  std::optional<GIFFrame::Control> pendingControl;
  for (;;) {
    if (at >= bytes.size()) return std::nullopt;
    const std::uint8_t block = bytes[at];
    if (block == gifTrailer) return part;
    if (block == gifExtensionIntroducer) {
      if (bytes.size() - at < 2) return std::nullopt;
      const std::uint8_t label = bytes[at + 1];
      std::optional<GIFFrame::Control> four;
      const auto next = gifSkipSubBlocks(bytes, at + 2, &four);
      if (!next || *next >= bytes.size()) return std::nullopt;
      // A later control block replaces an earlier one; other extensions in between leave it
      // pending.
      if (label == gifControlLabel && four) pendingControl = four;
      at = *next;
    } else if (block == gifImageSeparator) {
      constexpr std::size_t descriptor = 10;
      if (bytes.size() - at < descriptor) return std::nullopt;
      GIFFrame frame;
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at + 1), frame.placement.size(), frame.placement.begin());
      const std::uint8_t packed = bytes[at + 9];
      frame.isInterlaced = (packed & 0x40) != 0;
      at += descriptor;
      if ((packed & 0x80) != 0) {
        const std::size_t length = gifTableBytes(packed);
        if (bytes.size() - at < length) return std::nullopt;
        frame.colorTable = bytes.subspan(at, length);
        at += length;
      } else if (!globalTable.empty()) {
        frame.colorTable = globalTable;
      } else {
        return std::nullopt;
      }
      if (at >= bytes.size()) return std::nullopt;
      // The byte at `at` is the LZW minimum code size, not a block length, so the walk starts one
      // further on, while `pixels` still includes it.
      const auto next = gifSkipSubBlocks(bytes, at + 1);
      if (!next) return std::nullopt;
      frame.pixels = bytes.subspan(at, *next - at);
      frame.control = pendingControl;
      // A control block applies to one image; without the reset the next image could inherit its
      // delay and transparency.
      pendingControl.reset();
      part.frames.push_back(std::move(frame));
      at = *next;
    } else {
      return std::nullopt;
    }
  }
}

bool GIFFrame::appendRecord(GIFBytes& records, std::int64_t delay, bool keepsPartDelay) const {
  const std::size_t length = colorTable.size();
  // The table's size is stored as an exponent, so only 2 to 256 entries in a power of two can be
  // written. Testing before the first insert leaves `records` untouched on refusal.
  if (length < 6 || length > gifLargestTable || length % 3 != 0 || !std::has_single_bit(length / 3)) return false;
  const Control controlBytes = control.value_or(Control{});

  records.insert(records.end(), {gifExtensionIntroducer, gifControlLabel, 0x04, controlBytes[0]});
  if (keepsPartDelay) {
    records.insert(records.end(), {controlBytes[1], controlBytes[2]});
  } else {
    gifAppend16(records, delay);
  }
  records.insert(records.end(), {controlBytes[3], 0x00, gifImageSeparator});
  records.insert(records.end(), placement.begin(), placement.end());
  // The inverse of gifTableBytes: 256 entries have bit width 9 and give 7, 2 entries have bit
  // width 2 and give 0.
  const auto tableBits = static_cast<std::uint8_t>(std::bit_width(length / 3) - 2);
  records.push_back(static_cast<std::uint8_t>(0x80 | (isInterlaced ? 0x40 : 0) | tableBits));
  records.insert(records.end(), colorTable.begin(), colorTable.end());
  records.insert(records.end(), pixels.begin(), pixels.end());
  return true;
}

}  // namespace quorvel
