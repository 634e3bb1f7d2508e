#pragma once
// Encodes pictures of one size as one GIF in memory. The first picture is written whole; each later one
// as the rectangle around the pixels that differ from what is on screen by then, with the pixels that
// do not differ transparent, so still parts of a screen cost next to nothing. Deterministic: the same
// pictures give the same bytes, whatever the encoder encoded before. An export keeps one encoder for
// all its parts: its buffers (what is on screen, the colour histogram, the indices and the bytes
// written) are made once, not for every picture. One thread at a time.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "Export/Engine/GIF/GIFFileLayout.h"
#include "Export/Engine/GIF/GIFQuantiser.h"
#include "Understanding/Pictures/PixelImage.h"

namespace quorvel {

class GIFPartEncoder {
 public:
  // The GIF's bytes, valid until the next call; none when the pictures differ in size or the encoder
  // fails.
  std::optional<std::span<const std::uint8_t>> encode(std::span<const PixelImage> pictures,
                                                      std::int64_t delayCentiseconds);

 private:
  // The rectangle of pixels of `picture` that differ from what is shown, their flags in `flags_` (none
  // when `whole`), and what is shown updated to the picture.
  GIFRect change(const PixelImage& picture, bool whole);

  // What the viewer shows after each picture, as source colours.
  std::vector<std::uint32_t> shown_;
  std::vector<std::uint8_t> flags_;
  GIFQuantiser quantiser_;
  GIFQuantised quantised_;
  GIFBytes bytes_;
};

}  // namespace quorvel
