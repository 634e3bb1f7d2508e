/*
 * Answers magnifier reads from display descriptions kept by a freeze, computing colours from pixel
 * coordinates instead of reading a screen. A display must be frozen before it can be read, and
 * after discard a read gives nothing but is still counted.
 */
#include "CaptureBar/Doubles/FakeScreenPixelReader.h"

namespace quorvel {

Task<void> FakeScreenPixelReader::freeze(std::vector<DisplayDescription> displays) {
  freezeNow(displays);
  co_return;
}

void FakeScreenPixelReader::freezeNow(const std::vector<DisplayDescription>& displays) {
  ++freezeCount_;
  if (!canRead) return;
  // A display kept by an earlier freeze and absent from this list stays readable until discard.
  for (const DisplayDescription& display : displays) frozen_.insert_or_assign(display.id, display);
}

std::optional<MagnifiedPixels> FakeScreenPixelReader::pixels(const Magnifier& magnifier) {
  ++readCount_;
  const auto found = frozen_.find(magnifier.display);
  if (found == frozen_.end()) return std::nullopt;
  const PixelSize size = found->second.pixelSize();
  // With 15 pixels across this is 7, so each loop runs from 7 before the centre to 7 after it.
  constexpr std::int64_t reach = Magnifier::pixelsAcross / 2;
  std::vector<std::optional<PixelColour>> colours;
  colours.reserve(Magnifier::pixelsAcross * Magnifier::pixelsAcross);
  for (std::int64_t y = magnifier.pixelY - reach; y <= magnifier.pixelY + reach; ++y) {
    for (std::int64_t x = magnifier.pixelX - reach; x <= magnifier.pixelX + reach; ++x) {
      const bool onScreen = x >= 0 && y >= 0 && x < size.width && y < size.height;
      colours.push_back(onScreen ? std::optional<PixelColour>(colour(x, y)) : std::nullopt);
    }
  }
  return MagnifiedPixels(Magnifier::pixelsAcross, std::move(colours));
}

void FakeScreenPixelReader::discard() {
  ++discardCount_;
  frozen_.clear();
}

PixelColour FakeScreenPixelReader::colour(std::int64_t pixelX, std::int64_t pixelY) {
  // Row 35 lies in the band, as 35 % 32 is 3. Pixel (5, 4) lies below it, and 5 / 4 + 4 / 4 is 2,
  // which is even and gives the lighter grey.
  if (pixelY % 32 < 4) return 0x4477AA;
  return (pixelX / 4 + pixelY / 4) % 2 == 1 ? 0x8A8A94 : 0xD8D8DE;
}

}  // namespace quorvel
