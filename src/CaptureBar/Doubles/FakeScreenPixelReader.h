#pragma once
// Display stills in memory: a freeze keeps the display descriptions, and the magnifier reads a fixed
// pattern from them (a blue band 4 pixels tall every 32 rows over a grey checkerboard of 4-pixel
// cells), so pictures of the loupe look the same everywhere. Counts every call. Lives on the main
// executor.
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "CaptureBar/Geometry/ScreenPixelReading.h"

namespace quorvel {

class FakeScreenPixelReader final : public ScreenPixelReading {
 public:
  // Reading cannot be refused by the display server, but a still may be unobtainable: with `canRead`
  // false a freeze is counted and keeps nothing.
  explicit FakeScreenPixelReader(bool canRead) : canRead(canRead) {}

  Task<void> freeze(std::vector<DisplayDescription> displays) override;
  // Keeps each display under its id, replacing a still of the same display.
  void freezeNow(const std::vector<DisplayDescription>& displays);
  // The 15 × 15 pixels around the magnifier's pixel, row by row; pixels off the display have none.
  std::optional<MagnifiedPixels> pixels(const Magnifier& magnifier) override;
  void discard() override;

  // The pattern's colour of one pixel of a display (both coordinates 0 or more).
  static PixelColour colour(std::int64_t pixelX, std::int64_t pixelY);

  const std::unordered_map<DisplayID, DisplayDescription>& frozen() const { return frozen_; }
  int freezeCount() const { return freezeCount_; }
  int discardCount() const { return discardCount_; }
  int readCount() const { return readCount_; }

  bool canRead;

 private:
  std::unordered_map<DisplayID, DisplayDescription> frozen_;
  int freezeCount_ = 0;
  int discardCount_ = 0;
  int readCount_ = 0;
};

}  // namespace quorvel
