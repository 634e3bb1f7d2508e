/*
 * Draws text with FreeType into BGRA pictures and records where each word's ink landed, so that a
 * test knows the words and boxes to expect. drawText walks each line one character at a time,
 * inkGlyph blends the glyph and returns its box, and united grows the word's box by it.
 * filledPicture and fillRect make the backgrounds.
 */
#include "TextPicture.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

namespace quorvel::testing {
namespace {

constexpr const char* regularFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* boldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Blends the ink into the picture by the glyph's coverage and gives the inked box.
PixelRect inkGlyph(PixelImage& image, const FT_GlyphSlot glyph, std::int64_t penX, std::int64_t baseline,
                   std::uint8_t ink) {
  const FT_Bitmap& bitmap = glyph->bitmap;
  std::span<std::uint8_t> bytes = image.bgra.mutableBytes();
  // Start values that any inked pixel replaces. If they are still crossed at the end, nothing was
  // inked.
  std::int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    for (unsigned column = 0; column < bitmap.width; ++column) {
      const std::uint8_t coverage = bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + column];
      const std::int64_t x = penX + glyph->bitmap_left + column;
      // Rows count downwards while bitmap_top counts upwards from the baseline: with a baseline of
      // 100 and a top of 12, the first row lands on 88.
      const std::int64_t y = baseline - glyph->bitmap_top + row;
      // Pixels outside the picture are skipped and do not widen the box, so a clipped glyph
      // reports only its visible part.
      if (coverage == 0 || x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
      std::uint8_t* pixel = &bytes[static_cast<std::size_t>(y * image.bytesPerRow + 4 * x)];
      for (int channel = 0; channel < 3; ++channel) {
        // White paper at 255 under black ink with coverage 128 becomes 127. The fourth byte,
        // alpha, is left as it was.
        pixel[channel] = static_cast<std::uint8_t>((pixel[channel] * (255 - coverage) + ink * coverage) / 255);
      }
      minX = std::min(minX, x);
      minY = std::min(minY, y);
      // The maximum is exclusive, so a single pixel at x = 5 gives a width of 1.
      maxX = std::max(maxX, x + 1);
      maxY = std::max(maxY, y + 1);
    }
  }
  if (minX > maxX) return {};
  return {minX, minY, maxX - minX, maxY - minY};
}

// A box of width 0 counts as empty and is ignored; otherwise its corner would pull the result
// towards it.
PixelRect united(const PixelRect& a, const PixelRect& b) {
  if (a.width == 0) return b;
  if (b.width == 0) return a;
  const std::int64_t minX = std::min(a.x, b.x);
  const std::int64_t minY = std::min(a.y, b.y);
  return {minX, minY, std::max(a.x + a.width, b.x + b.width) - minX, std::max(a.y + a.height, b.y + b.height) - minY};
}

}  // namespace

PixelImage filledPicture(std::int64_t width, std::int64_t height, std::uint32_t bgra) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(4 * width * height));
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    for (std::size_t channel = 0; channel < 4; ++channel) {
      // The highest byte of the number comes first in memory: 0x5A5A5AFF gives blue, green and red
      // of 0x5A and an alpha of 0xFF.
      bytes[i + channel] = static_cast<std::uint8_t>(bgra >> (24 - 8 * channel));
    }
  }
  return PixelImage{width, height, 4 * width, PixelBytes(std::move(bytes))};
}

// The rectangle must lie wholly inside the picture, because nothing is clipped here.
void fillRect(PixelImage& picture, const PixelRect& rect, std::uint32_t bgra) {
  const PixelImage row = filledPicture(rect.width, 1, bgra);
  std::span<std::uint8_t> bytes = picture.bgra.mutableBytes();
  for (std::int64_t y = rect.y; y < rect.maxY(); ++y) {
    std::ranges::copy(row.bgra.bytes(), bytes.begin() + y * picture.bytesPerRow + 4 * rect.x);
  }
}

// A white window with a grey strip along its top and a small dark square near the strip's right
// end, 8 pixels from its upper and lower edges.
PixelImage windowOnDarkDesktop() {
  PixelImage screen = filledPicture(1920, 1080, 0x303030FF);
  fillRect(screen, {200, 200, 1500, 650}, 0xFFFFFFFF);
  fillRect(screen, {200, 200, 1500, 36}, 0xE0E0E0FF);
  fillRect(screen, {1660, 208, 20, 20}, 0x5A5A5AFF);
  return screen;
}

TextPicture drawText(std::int64_t width, std::int64_t height, const std::vector<PlacedLine>& lines, int pixelSize) {
  return drawText({filledPicture(width, height, 0xFFFFFFFF), {}}, lines, Pen{pixelSize});
}

TextPicture drawText(TextPicture picture, const std::vector<PlacedLine>& lines, const Pen& pen) {
  const char* fontPath = pen.bold ? boldFontPath : regularFontPath;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, fontPath, 0, &face) != 0) {
    ADD_FAILURE() << "cannot load " << fontPath;
    return picture;
  }
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pen.pixelSize));
  for (const PlacedLine& line : lines) {
    std::int64_t penX = line.left;
    DrawnWord word;
    // The added space closes the last word, which is otherwise stored only when a space follows
    // it.
    for (const char character : line.text + ' ') {
      if (FT_Load_Char(face, static_cast<unsigned char>(character), FT_LOAD_RENDER) != 0) continue;
      if (character == ' ') {
        // Repeated or leading spaces find no text here and so store no empty word.
        if (!word.text.empty()) picture.words.push_back(std::move(word));
        word = {};
      } else {
        word.text += character;
        word.box = united(word.box, inkGlyph(picture.image, face->glyph, penX, line.baseline, pen.ink));
      }
      // FreeType gives the advance in 64ths of a pixel: 640 moves the pen by 10. Spaces move it
      // too.
      penX += face->glyph->advance.x >> 6;
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return picture;
}

}  // namespace quorvel::testing
