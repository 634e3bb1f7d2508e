/*
 * Places the corner mark by arithmetic on the picture's size alone. A nominal size of 3 % of the
 * shorter side gives the mark's height and gap, the width decides between text and glyph, and in a
 * tight picture the gap shrinks first and the box after it.
 */
#include "VideoMark/ClipMarkLayout.h"

#include <algorithm>
#include <cmath>

namespace quorvel {
namespace {

constexpr std::int64_t evenDown(std::int64_t value) { return value - value % 2; }

}  // namespace

ClipMarkLayout::ClipMarkLayout(std::int64_t pictureWidth, std::int64_t pictureHeight)
    : width(std::max<std::int64_t>(pictureWidth, 0)), height(std::max<std::int64_t>(pictureHeight, 0)) {
  const std::int64_t shorter = std::min(width, height);
  // For 1920 × 1080 this is round(32.4) = 32, which leads to a 320 × 32 box at x 1568, y 1016.
  const auto nominal = static_cast<std::int64_t>(std::round(static_cast<double>(shorter) * 0.03));
  std::int64_t markHeight = evenDown(std::clamp<std::int64_t>(nominal, 16, 40));
  std::int64_t gap = evenDown(std::max<std::int64_t>(nominal, 8));

  bool onlyGlyph = true;
  std::int64_t boxWidth = markHeight;
  if (shorter >= minimumTextSide && width >= widthInHeights * markHeight + 2 * gap) {
    onlyGlyph = false;
    boxWidth = widthInHeights * markHeight;
  }
  // The gap gives way before the mark does: 20 × 20 keeps its 16-pixel glyph with a gap of 2.
  if (width < boxWidth + 2 * gap || height < markHeight + 2 * gap) {
    const std::int64_t room = std::min(width - boxWidth, height - markHeight);
    gap = room < 2 ? 0 : evenDown(room / 2);
  }
  if (width < boxWidth || height < markHeight) {
    boxWidth = evenDown(shorter);
    markHeight = evenDown(shorter);
    gap = 0;
  }
  h = markHeight;
  margin = gap;
  box = {evenDown(std::max<std::int64_t>(width - gap - boxWidth, 0)),
         evenDown(std::max<std::int64_t>(height - gap - markHeight, 0)), boxWidth, markHeight};
  glyphOnly = onlyGlyph;
}

}  // namespace quorvel
