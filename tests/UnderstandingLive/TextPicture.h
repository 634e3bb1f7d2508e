#pragma once
// Pictures of text drawn by the tests themselves: DejaVu Sans, black on white unless told otherwise,
// with the box of every word as drawn, so that a reading can be checked against where the words really are.
#include <cstdint>
#include <string>
#include <vector>

#include "Understanding/Pictures/PixelImage.h"
#include "Understanding/Pictures/PixelRect.h"

namespace quorvel::testing {

struct PlacedLine {
  std::string text;
  // Where the pen starts: the left edge and the baseline, in pixels.
  std::int64_t left = 0;
  std::int64_t baseline = 0;
};

struct DrawnWord {
  std::string text;
  // The inked pixels of the word.
  PixelRect box;
};

struct TextPicture {
  PixelImage image;
  std::vector<DrawnWord> words;
};

struct Pen {
  // Pixels per em.
  int pixelSize = 16;
  bool bold = false;
  // The grey level of the ink, 0 black to 255 white.
  std::uint8_t ink = 0;
};

// ASCII text in `pen` drawn over `picture`, its words added after those drawn before. Fails the running
// test when the font cannot be loaded.
TextPicture drawText(TextPicture picture, const std::vector<PlacedLine>& lines, const Pen& pen);

// Black ASCII text at `pixelSize` pixels per em on white.
TextPicture drawText(std::int64_t width, std::int64_t height, const std::vector<PlacedLine>& lines, int pixelSize);

// A picture of one colour, 4 bytes per pixel in the order blue, green, red, alpha.
PixelImage filledPicture(std::int64_t width, std::int64_t height, std::uint32_t bgra);

// Paints `rect` of `picture` in one colour, as filledPicture takes it.
void fillRect(PixelImage& picture, const PixelRect& rect, std::uint32_t bgra);

// A full-HD desktop in dark grey with a white window on it, 1500 x 650 pixels from (200, 200), whose
// title bar is the top 36 rows in light grey with a darker button.
PixelImage windowOnDarkDesktop();

}  // namespace quorvel::testing
