#pragma once
// The byte layout of every exported GIF: a header of our own (logical screen, loop for ever), then one
// record per picture: a graphic control block carrying the export's delay, the image descriptor with
// its colour table always written as a local one, and the image data as the encoder wrote it, then the
// trailer. Encoded parts are parsed back into their images by a bounded parser that refuses anything
// running past its end, so only their image blocks reach the file.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quorvel {

using GIFBytes = std::vector<std::uint8_t>;

// "GIF89a", the logical screen (sides held in 0...65535, no global table) and the loop extension.
GIFBytes gifFileHeader(std::int64_t width, std::int64_t height);

// One image of an encoded part, viewing the part's bytes: valid while they are. An export writes a
// record of about a picture's size for each picture, and a copy of each would be a large block made and
// freed per picture.
struct GIFFrame {
  // The data bytes of a graphic control block: flags, delay (16 bits) and transparent index.
  using Control = std::array<std::uint8_t, 4>;

  // The graphic control block that came last before the image, if any.
  std::optional<Control> control;
  // Left, top, width, height, 16 bits each.
  std::array<std::uint8_t, 8> placement{};
  bool isInterlaced = false;
  // The image's local table, else the part's global one.
  std::span<const std::uint8_t> colorTable;
  // From the LZW minimum code size through the block terminator.
  std::span<const std::uint8_t> pixels;

  struct Part {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::vector<GIFFrame> frames;
  };

  // The images of one encoded GIF; none when it is cut short or malformed.
  static std::optional<Part> frames(std::span<const std::uint8_t> bytes);

  // Appends the frame's record to `records` with `delay` hundredths of a second, or with the part's own
  // delay when `keepsPartDelay`; false, with nothing appended, when the table cannot be written as it is.
  bool appendRecord(GIFBytes& records, std::int64_t delay, bool keepsPartDelay) const;
};

}  // namespace quorvel
