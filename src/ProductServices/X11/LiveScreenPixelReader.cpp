/*
 * Captures every listed display in one batch and keeps each picture under its display's
 * identifier, from which pixels() then answers with no request to the server. A display that was
 * never frozen, or whose stills were discarded, gives no pixels.
 */
#include "ProductServices/X11/LiveScreenPixelReader.h"

#include <chrono>

#include "ProductServices/ProductServicesModule.h"
#include "ProductServices/Shots/StillPixels.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {

Task<void> LiveScreenPixelReader::freeze(std::vector<DisplayDescription> displays) {
  const auto began = std::chrono::steady_clock::now();
  std::vector<ScreenshotRequest> requests;
  requests.reserve(displays.size());
  for (const DisplayDescription& display : displays) requests.push_back({DisplayTarget{display.id}, false, false});
  // One wait for the compositing manager serves every display.
  std::vector<Expected<CapturedShot, ScreenshotError>> shots = co_await capturer_->captureEach(std::move(requests));
  std::size_t stored = 0;
  // The shots come back in the order of the requests, so one index serves both lists. A failed
  // shot is skipped, which leaves an earlier still of that display in place.
  for (std::size_t index = 0; index < displays.size(); ++index) {
    if (!shots[index]) continue;
    auto picture = std::dynamic_pointer_cast<const LiveShotPicture>(shots[index]->picture);
    if (!picture) continue;
    // The description is stored with the picture, so later lookups measure against the display as
    // it was when frozen.
    stills_.insert_or_assign(displays[index].id, Still{std::move(picture), displays[index]});
    ++stored;
  }
  const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - began;
  QuorvelCore::logger(ProductServicesModule::logCategory)
      ->info("the magnifier's still pictures: {} of {} displays in {:.1f} ms", stored, displays.size(),
             elapsed.count());
}

std::optional<MagnifiedPixels> LiveScreenPixelReader::pixels(const Magnifier& magnifier) {
  const auto found = stills_.find(magnifier.display);
  if (found == stills_.end()) return std::nullopt;
  const Still& still = found->second;
  return StillPixels::around(still.picture->pixels(), still.display.pixelSize(), magnifier.pixelX, magnifier.pixelY);
}

}  // namespace quorvel
