#include "ProductServices/X11/LiveScreenPixelReader.h"

#include <chrono>

#include "ProductServices/ProductServicesModule.h"
#include "ProductServices/Shots/StillPixels.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {

Task<void> LiveScreenPixelReader::freeze(std::vector<DisplayDescription> displays) {
  const auto began = std::chrono::steady_clock::now();
  std::size_t stored = 0;
  for (const DisplayDescription& display : displays) {
    const auto shot = capturer_->captureNow({DisplayTarget{display.id}, false, false});
    if (!shot) continue;
    auto picture = std::dynamic_pointer_cast<const LiveShotPicture>(shot->picture);
    if (!picture) continue;
    stills_.insert_or_assign(display.id, Still{std::move(picture), display});
    ++stored;
  }
  const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - began;
  QuorvelCore::logger(ProductServicesModule::logCategory)
      ->info("the magnifier's still pictures: {} of {} displays in {:.1f} ms", stored, displays.size(),
             elapsed.count());
  co_return;
}

std::optional<MagnifiedPixels> LiveScreenPixelReader::pixels(const Magnifier& magnifier) {
  const auto found = stills_.find(magnifier.display);
  if (found == stills_.end()) return std::nullopt;
  const Still& still = found->second;
  return StillPixels::around(still.picture->pixels(), still.display.pixelSize(), magnifier.pixelX, magnifier.pixelY);
}

}  // namespace quorvel
